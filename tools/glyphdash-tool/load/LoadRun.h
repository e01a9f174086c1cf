#pragma once
#include <chrono>
#include <iosfwd>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "tools/glyphdash-tool/load/LoadCall.h"
#include "tools/glyphdash-tool/load/LoadChild.h"
#include "tools/glyphdash-tool/load/LoadOptions.h"
#include "tools/glyphdash-tool/load/LoadStats.h"

namespace engine {
class CurlTransport;
}

// `glyphdash-tool load`: plays the children on one thread with the game's
// web layer (engine::WebRequest over libcurl's multi interface, polled in a
// loop instead of once a frame), then prints the figures and the final
// consistency check. Run returns the exit code: 1 when a change was lost or
// doubled, or no child could play; 2 for options or files that are wrong.
class LoadRun : private LoadDriver {
 public:
  explicit LoadRun(LoadOptions options);
  ~LoadRun() override;

  int Run(std::ostream& out, std::ostream& progress);

 private:
  using Clock = std::chrono::steady_clock;
  struct Wakeup {
    Clock::time_point at;
    int child;
    std::shared_ptr<LoadCall> resend;  // null: wake the child itself
    int attempt = 0;                   // of the resend
    bool operator>(const Wakeup& other) const { return at > other.at; }
  };

  void Send(int child, LoadCall call) override;
  void WakeAfter(int child, double seconds) override;
  bool Ending() const override { return Clock::now() >= playUntil_; }

  bool Prepare(std::ostream& err);
  void SendNow(int child, std::shared_ptr<LoadCall> call, int attempt);
  void Answered(int child, const std::shared_ptr<LoadCall>& call, int attempt, long status, const std::string& body,
                double ms);
  void RunDueWakeups();
  bool AllFinished() const;
  int SignedIn() const;
  double Elapsed() const;
  int Report(std::ostream& out);
  void WriteLedger(std::ostream& out) const;

  LoadOptions options_;
  LoadGame game_;
  std::shared_ptr<engine::CurlTransport> transport_;
  std::vector<std::unique_ptr<LoadChild>> children_;
  std::vector<size_t> serverOf_;  // the index in options_.servers each child talks to
  std::priority_queue<Wakeup, std::vector<Wakeup>, std::greater<Wakeup>> wakeups_;
  std::mt19937_64 random_;
  LoadStats stats_;
  Clock::time_point start_, playUntil_, giveUpAt_;
};
