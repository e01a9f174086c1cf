/*
 * Collects the answers of a load run by route and turns them into a live progress line and a
 * closing report. Recording feeds both the samples of a route and the running totals, so the
 * progress line reads the totals alone, while the summary sorts the samples and merges the
 * statuses. Nothing here locks, so calls from several threads have to be serialized by the caller.
 */
#include "tools/glyphdash-tool/load/LoadStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

void LoadStats::Record(const std::string& route, long status, double milliseconds) {
  Route& r = routes_[route];
  r.ms.push_back(milliseconds);
  ++r.statuses[status];
  ++requests_;
  // Statuses from 1 to 399 count as successes, redirects among them. A 429 counts as failed even
  // when the call goes out again.
  if (status == 0 || status >= 400) ++failed_;
}

int64_t LoadStats::ServerErrors() const {
  int64_t n = 0;
  for (const auto& [name, r] : routes_) {
    for (const auto& [status, count] : r.statuses) {
      if (status >= 500) n += count;
    }
  }
  return n;
}

double LoadStats::Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  // Ranks count from 1: with 10 samples, q 0.50 gives rank 5 and index 4, and q 0.99 gives
  // ceil(9.9) = 10 and index 9. The clamp lifts rank 0, which q 0 gives, to the first sample.
  const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

std::string LoadStats::ProgressLine(double elapsedSeconds, int childrenSignedIn, int players) const {
  char line[160];
  std::snprintf(line, sizeof line, "%6.0f s  %d/%d children playing  %lld requests (%.1f/s)  %lld failed",
                elapsedSeconds, childrenSignedIn, players, static_cast<long long>(requests_),
                elapsedSeconds > 0 ? static_cast<double>(requests_) / elapsedSeconds : 0.0,
                static_cast<long long>(failed_));
  return line;
}

void LoadStats::PrintSummary(std::ostream& out, double elapsedSeconds) const {
  char line[200];
  std::snprintf(line, sizeof line, "requests: %lld in %.1f s, %.1f per second\n", static_cast<long long>(requests_),
                elapsedSeconds, elapsedSeconds > 0 ? static_cast<double>(requests_) / elapsedSeconds : 0.0);
  out << line;
  std::snprintf(line, sizeof line, "%-28s %9s %9s %9s  %s\n", "route", "requests", "p50 ms", "p99 ms", "statuses");
  out << line;
  // Gathers the failing statuses over the routes as the rows are printed, for the closing errors
  // line.
  std::map<long, int64_t> errors;
  for (const auto& [name, r] : routes_) {
    // Sorts a copy, because the method is const and the recorded samples keep their order of
    // arrival.
    std::vector<double> sorted = r.ms;
    std::sort(sorted.begin(), sorted.end());
    std::string statuses;
    for (const auto& [status, count] : r.statuses) {
      if (!statuses.empty()) statuses += ", ";
      statuses += (status == 0 ? std::string("no answer") : std::to_string(status)) + ": " + std::to_string(count);
      if (status == 0 || status >= 400) errors[status] += count;
    }
    std::snprintf(line, sizeof line, "%-28s %9zu %9.1f %9.1f  %s\n", name.c_str(), sorted.size(),
                  Quantile(sorted, 0.50), Quantile(sorted, 0.99), statuses.c_str());
    out << line;
  }
  out << "resent: " << resent_ << " (each with the body, and so the report id, of its first sending)\n";
  if (errors.empty()) {
    out << "errors: none\n";
    return;
  }
  out << "errors:";
  for (const auto& [status, count] : errors) {
    out << ' ' << (status == 0 ? std::string("no answer") : std::to_string(status)) << " x" << count;
  }
  out << '\n';
}
