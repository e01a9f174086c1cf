#pragma once
#include <cstdint>
#include <string>
#include <vector>

// `glyphdash-tool load`: how many children play, for how long, against which
// servers, and at what pace.
struct LoadOptions {
  int players = 100;
  double seconds = 300;
  // One or more base addresses ("http://127.0.0.1:8470"). With several, the
  // children are spread over them and move on to the next when theirs gives
  // no answer, as a cluster without a balancer in front would need.
  std::vector<std::string> servers;
  // A child races every raceMin to raceMax seconds (both included).
  double raceMinSeconds = 30;
  double raceMaxSeconds = 60;
  // Children start spread over this long, so the sign-ins do not all come in
  // the same second; negative: a quarter of the run, at most 30 s.
  double rampSeconds = -1;
  // After the run, changes still unanswered keep being sent for this long.
  double settleSeconds = 60;
  // The chance that a child with enough coins buys an item after a race.
  double purchaseChance = 0.2;
  // The share of children who register after signing in; they also report
  // each race to the weekly competition.
  double registeredShare = 0.05;
  // Where to write every child's acknowledged changes as JSON (empty: not).
  std::string ledgerFile;
  uint64_t seed = 0;  // 0: from the clock
  std::string gameName = "Sprintvale";
  // The repository's settings document: the API table and the game id.
  std::string settingsFile;
  std::string shopFile;
  // Progress every this many seconds (0: none).
  double progressSeconds = 5;
};
