#include "tools/glyphdash-tool/load/LoadRun.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "common/api/APIDataSO.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "game/content/APIManager.h"
#include "game/content/EconomyReport.h"
#include "ui/economy/ShopItems.h"

namespace {

using Seconds = std::chrono::duration<double>;

// A request the children wait for longer than this is given up as no answer
// (the platform's 60 s would hold a child for a minute on a stuck server).
constexpr std::chrono::seconds kRequestTimeout{30};
// Pauses before a call goes out again: doubling from half a second up to 5 s.
constexpr double kFirstPauseSeconds = 0.5;
constexpr double kLongestPauseSeconds = 5;
// The loop sleeps at most this long between looks at the clock.
constexpr std::chrono::milliseconds kLongestWait{100};
// Ramp-up when not given: a quarter of the run, at most this long.
constexpr double kLongestRampSeconds = 30;

std::string WithoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// An answer that is no reason to send the same call again: a success, or a
// definite refusal (the envelope's 4xx). A 401 is final here too: the token
// came from this very run a moment ago, so another try would be refused alike.
bool IsFinal(long status, const std::string& body) {
  if (status >= 200 && status < 300) return true;
  if (status == 401) return true;
  return EconomyReport::Judge(status, body) == EconomyReport::Outcome::Refused;
}

}  // namespace

LoadRun::LoadRun(LoadOptions options) : options_(std::move(options)) {
  game_.options = &options_;
  const uint64_t seed = options_.seed ? options_.seed : static_cast<uint64_t>(Clock::now().time_since_epoch().count());
  random_.seed(seed);
  transport_ = std::make_shared<engine::CurlTransport>();
  engine::WebSystem::SetTransport(transport_);
}

LoadRun::~LoadRun() { engine::WebSystem::Reset(); }

bool LoadRun::Prepare(std::ostream& err) {
  std::string error;
  if (!engine::Settings::LoadFile(options_.settingsFile, &error)) {
    err << "glyphdash-tool: " << error << '\n';
    return false;
  }
  auto api = Orvane::Common::API::APIDataSO::FromSettings();
  auto pathOf = [&](const char* id, std::string& out) {
    const auto* path = api->networkAPI.Find(id);
    if (!path) error += std::string(error.empty() ? "" : ", ") + id;
    // The table names the operations on the settings' base address; the
    // children send them to the servers given instead.
    auto parts = path ? engine::Url::Parse(path->uri) : std::nullopt;
    if (parts) out = parts->path + (parts->query.empty() ? "" : "?" + parts->query);
    if (path && !parts) error += std::string(error.empty() ? "" : ", ") + id;
  };
  pathOf("auth-anonymous-signin", game_.signInPath);
  pathOf("auth-signup", game_.signUpPath);
  pathOf("economy-get-game-configs", game_.configPath);
  pathOf("profile-get-profle-details", game_.profilePath);
  pathOf("economy-coins-consumption", game_.purchasePath);
  if (!error.empty()) {
    err << "glyphdash-tool: the API table of " << options_.settingsFile << " has no " << error << '\n';
    return false;
  }
  game_.gameId = APIManager::GameId();
  if (game_.gameId.empty()) {
    err << "glyphdash-tool: " << options_.settingsFile << " names no game id at " << APIManager::GAME_ID_SETTING
        << '\n';
    return false;
  }
  auto shopText = engine::ReadFile(options_.shopFile);
  if (!shopText) {
    err << "glyphdash-tool: cannot read the shop catalogue " << options_.shopFile << '\n';
    return false;
  }
  // Only what is owned once: a power-up bought again is charged again, so a
  // purchase sent again after a lost answer could not be told from a second one.
  const auto shop = Orvane::Common::UI::ShopItems::Parse(*shopText);
  for (const auto& skin : shop.skins) {
    if (!skin.isDefault && skin.price > 0) game_.items.push_back({"skin", skin.name, skin.price});
  }
  for (const auto& type : shop.accessories) {
    for (const auto& item : type.items) {
      if (!item.isDefault && item.price > 0) game_.items.push_back({type.type, item.name, item.price});
    }
  }
  for (auto& server : options_.servers) server = WithoutTrailingSlash(server);
  return true;
}

void LoadRun::Send(int child, LoadCall call) { SendNow(child, std::make_shared<LoadCall>(std::move(call)), 0); }

void LoadRun::SendNow(int child, std::shared_ptr<LoadCall> call, int attempt) {
  const std::string url = options_.servers[serverOf_[static_cast<size_t>(child)]] + call->path;
  std::shared_ptr<engine::WebRequest> request;
  if (call->form) {
    request = engine::WebRequest::Post(url, *call->form);
  } else if (call->method == engine::HttpMethod::Get) {
    request = engine::WebRequest::Get(url);
  } else {
    request = engine::WebRequest::PostRaw(url, call->json, "application/json");
  }
  if (call->authorized)
    request->SetRequestHeader("authorization", "Bearer " + children_[static_cast<size_t>(child)]->token());
  request->SetTimeout(kRequestTimeout);
  const auto sent = Clock::now();
  request->SendWebRequest([this, child, call, attempt, sent](engine::WebRequest& r) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    Answered(child, call, attempt, r.responseCode(), r.text(), ms);
  });
}

void LoadRun::Answered(int child, const std::shared_ptr<LoadCall>& call, int attempt, long status,
                       const std::string& body, double ms) {
  stats_.Record(call->route, status, ms);
  if (IsFinal(status, body)) return call->done(status, body);
  if (Clock::now() >= giveUpAt_) return call->done(0, std::string());
  stats_.NoteResend();
  // No answer at all: this child's server may be gone, so try the next one.
  auto& server = serverOf_[static_cast<size_t>(child)];
  if (status == 0) server = (server + 1) % options_.servers.size();
  const double pause = std::min(kLongestPauseSeconds, kFirstPauseSeconds * std::pow(2.0, attempt)) *
                       std::uniform_real_distribution<double>(0.5, 1.0)(random_);
  wakeups_.push({Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(pause)), child, call, attempt + 1});
}

void LoadRun::WakeAfter(int child, double seconds) {
  auto at = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
  // A child resting when the playing time ends is woken then, to finish.
  if (at > playUntil_ && !Ending()) at = playUntil_;
  wakeups_.push({at, child, nullptr, 0});
}

void LoadRun::RunDueWakeups() {
  const auto now = Clock::now();
  while (!wakeups_.empty() && wakeups_.top().at <= now) {
    Wakeup w = wakeups_.top();
    wakeups_.pop();
    LoadChild& child = *children_[static_cast<size_t>(w.child)];
    if (w.resend) {
      SendNow(w.child, std::move(w.resend), w.attempt);
    } else if (child.phase() == LoadChild::Phase::Waiting) {
      child.Start();
    } else {
      child.Wake();
    }
  }
}

bool LoadRun::AllFinished() const {
  return std::all_of(children_.begin(), children_.end(),
                     [](const auto& c) { return c->phase() == LoadChild::Phase::Finished; });
}

int LoadRun::SignedIn() const {
  return static_cast<int>(std::count_if(children_.begin(), children_.end(), [](const auto& c) {
    return c->phase() == LoadChild::Phase::Playing || c->phase() == LoadChild::Phase::Checking;
  }));
}

double LoadRun::Elapsed() const { return Seconds(Clock::now() - start_).count(); }

int LoadRun::Run(std::ostream& out, std::ostream& progress) {
  if (!Prepare(progress)) return 2;
  start_ = Clock::now();
  playUntil_ = start_ + std::chrono::duration_cast<Clock::duration>(Seconds(options_.seconds));
  giveUpAt_ = playUntil_ + std::chrono::duration_cast<Clock::duration>(Seconds(options_.settleSeconds));
  // Past this the loop stops even with requests in flight (each has its own
  // time-out, so this is only a bound).
  const auto stopAt = giveUpAt_ + kRequestTimeout + std::chrono::seconds(5);
  const double ramp =
      options_.rampSeconds >= 0 ? options_.rampSeconds : std::min(kLongestRampSeconds, options_.seconds / 4);
  for (int i = 0; i < options_.players; ++i) {
    children_.push_back(std::make_unique<LoadChild>(i, game_, static_cast<LoadDriver&>(*this), random_()));
    serverOf_.push_back(static_cast<size_t>(i) % options_.servers.size());
    const double startsAfter = options_.players > 1 ? ramp * i / (options_.players - 1) : 0;
    wakeups_.push({start_ + std::chrono::duration_cast<Clock::duration>(Seconds(startsAfter)), i, nullptr, 0});
  }
  progress << "load: " << options_.players << " children for " << options_.seconds << " s against "
           << options_.servers.size() << " address(es), starting over " << ramp << " s\n";

  auto nextProgress = start_ + std::chrono::duration_cast<Clock::duration>(Seconds(options_.progressSeconds));
  while (!AllFinished() && Clock::now() < stopAt) {
    RunDueWakeups();
    engine::WebSystem::Poll();
    const auto now = Clock::now();
    if (options_.progressSeconds > 0 && now >= nextProgress) {
      progress << stats_.ProgressLine(Elapsed(), SignedIn(), options_.players) << std::endl;
      nextProgress += std::chrono::duration_cast<Clock::duration>(Seconds(options_.progressSeconds));
    }
    auto wait = kLongestWait;
    if (!wakeups_.empty()) {
      wait = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(wakeups_.top().at - now),
                        std::chrono::milliseconds(0), kLongestWait);
    }
    transport_->Wait(wait);
  }
  return Report(out);
}

int LoadRun::Report(std::ostream& out) {
  const double elapsed = Elapsed();
  stats_.PrintSummary(out, elapsed);
  std::vector<ChildLedger> ledgers;
  std::vector<ServerBalance> balances;
  int64_t coins = 0, xp = 0;
  int played = 0;
  for (const auto& c : children_) {
    ledgers.push_back(c->ledger());
    balances.push_back(c->balance());
    coins += c->ledger().coins;
    xp += c->ledger().xp;
    played += !c->ledger().userId.empty();
  }
  if (!options_.ledgerFile.empty()) WriteLedger(out);
  if (played == 0) {
    out << "consistency: no child could sign in and play\n";
    return 1;
  }
  const auto findings = CheckConsistency(ledgers, balances);
  if (findings.empty()) {
    out << "consistency: all " << played << " children's balances equal their acknowledged changes (" << coins
        << " coins and " << xp << " XP in all)\n";
    return 0;
  }
  out << "consistency: " << findings.size() << " problem(s):\n";
  for (const auto& f : findings) out << "  " << f << '\n';
  return 1;
}

void LoadRun::WriteLedger(std::ostream& out) const {
  engine::json::Json all = engine::json::Json::array();
  for (const auto& c : children_) {
    const ChildLedger& l = c->ledger();
    if (l.userId.empty()) continue;
    engine::json::Json owned = engine::json::Json::array();
    for (const auto& [type, name] : l.owned) owned.push_back({type, name});
    all.push_back({{"userId", l.userId},
                   {"coins", l.coins},
                   {"xp", l.xp},
                   {"owned", owned},
                   {"bestScore", l.bestScore},
                   {"unsettled", l.unsettled}});
  }
  std::string error;
  if (!engine::WriteFileAtomic(options_.ledgerFile, all.dump(1) + "\n", &error)) out << "ledger: " << error << '\n';
}
