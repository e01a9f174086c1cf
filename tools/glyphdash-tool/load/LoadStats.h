#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

// What the load generator measured: every answer (or its absence) by route,
// with its time from sending to answer. Status 0 means no answer came
// (refused connection, time-out, a server killed under the request).
class LoadStats {
 public:
  void Record(const std::string& route, long status, double milliseconds);

  // A call that goes out again (no answer, a 5xx or a 429).
  void NoteResend() { ++resent_; }

  int64_t Requests() const { return requests_; }
  int64_t Resent() const { return resent_; }
  int64_t ServerErrors() const;  // 5xx answers
  // The one line shown while the load runs.
  std::string ProgressLine(double elapsedSeconds, int childrenSignedIn, int players) const;
  // Requests per second, p50/p99 per route and errors by status.
  void PrintSummary(std::ostream& out, double elapsedSeconds) const;

  // The sample of a sorted list at quantile q (0..1), nearest rank.
  static double Quantile(const std::vector<double>& sorted, double q);

 private:
  struct Route {
    std::vector<double> ms;
    std::map<long, int64_t> statuses;
  };
  std::map<std::string, Route> routes_;
  int64_t requests_ = 0;
  int64_t failed_ = 0;  // no answer or a status of 400 or more
  int64_t resent_ = 0;
};
