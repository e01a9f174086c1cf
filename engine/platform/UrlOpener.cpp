/*
 * Checks an address before the system gets it and remembers what was let through. OpenURL runs
 * IsAllowed, records the address in a trail shared by the whole process, trims the oldest ones
 * beyond the limit and then calls the installed implementation. A refused address is logged and
 * does not enter the trail.
 */
#include "engine/platform/UrlOpener.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "engine/core/Log.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/platform/PlatformSlot.h"
#include "engine/web/Url.h"

namespace engine::platform {

namespace {

using Slot = PlatformSlot<UrlOpener, DesktopUrlOpener>;

// The scheme as RFC 3986 spells it (a letter, then letters, digits, "+", "-"
// or "."), lower case; empty when the address has none.
std::string SchemeOf(std::string_view url) {
  // "HTTPS:" gives "https", while a host with a port such as shop:8080 gives "shop" and is refused
  // later as a scheme that is not on the list.
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  auto scheme = url.substr(0, colon);
  // The cast matters: the cctype functions are undefined for negative char values.
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return {};
  for (unsigned char c : scheme) {
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  std::string out(scheme);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::deque<std::string>& HandedTrail() {
  static std::deque<std::string> trail;
  return trail;
}

// Returns false so that a check can refuse and leave in one statement; reason may be null.
bool Refuse(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url, std::string* reason) {
  if (url.empty()) return Refuse(reason, "Refused to open an empty address");
  // Bytes from 0x80 up pass this test, so UTF-8 text is not refused here.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
    return Refuse(reason, "Refused to open an address with control characters");
  }
  const std::string scheme = SchemeOf(url);
  if (scheme.empty()) return Refuse(reason, "Refused to open an address without a scheme");
  if (scheme == "mailto") {
    // "mailto:" alone is 7 characters, the scheme's 6 plus the colon.
    if (url.size() == scheme.size() + 1) return Refuse(reason, "Refused to open an empty mailto address");
    return true;
  }
  if (scheme == "http" || scheme == "https") {
    if (!Url::Parse(url)) return Refuse(reason, "Refused to open a malformed " + scheme + " address");
    return true;
  }
  // A scheme can be made up by whoever wrote the address; keep the log line
  // short.
  std::string shown = scheme.size() > 32 ? scheme.substr(0, 32) + "..." : scheme;
  return Refuse(reason, "Refused to open an address with the scheme \"" + shown + "\"");
}

bool UrlOpener::OpenURL(std::string_view url) {
  std::string reason;
  if (!IsAllowed(url, &reason)) {
    Log::Warning(reason);
    return false;
  }
  auto& trail = HandedTrail();
  // Recorded before Open runs, so the implementation already finds the address in Handed.
  trail.emplace_back(url);
  while (trail.size() > HANDED_KEPT) trail.pop_front();
  Get().Open(std::string(url));
  return true;
}

std::vector<std::string> UrlOpener::Handed() { return {HandedTrail().begin(), HandedTrail().end()}; }
void UrlOpener::ForgetHanded() { HandedTrail().clear(); }

UrlOpener& UrlOpener::Get() { return Slot::Get(); }
void UrlOpener::Set(std::unique_ptr<UrlOpener> implementation) { Slot::Set(std::move(implementation)); }

}  // namespace engine::platform
