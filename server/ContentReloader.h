#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "server/ContentService.h"
#include "server/OnboardingService.h"
#include "server/ServerConfig.h"

namespace server {

// The operator's content, the sheets and the onboarding rewards, read at
// start and again on request (SIGHUP, or `glyphdash-server content reload`)
// without a restart. A reload puts new content in use only when all of it
// passes the checks of the start; otherwise what is in use stays, and the
// refusal says why.
class ContentReloader {
 public:
  struct Outcome {
    bool ok = false;
    // One line for the operator: what is now in use, or why nothing changed.
    std::string message;
  };

  ContentReloader(ContentService& content, OnboardingService& onboarding, const ServerConfig& config);

  // At start: throws ConfigError for content that stops the server, prints
  // the rest worth knowing (warnings of the sheet check among it) once.
  void LoadAtStart();
  // Re-reads, normalises and checks everything; logs and never throws.
  Outcome Reload();

 private:
  struct Loaded {
    ContentService::Sheets sheets;
    OnboardingService onboarding;
  };
  // Throws ConfigError; adds to notes what is worth telling the operator.
  Loaded Read(std::vector<std::string>& notes) const;
  void Use(const Loaded& loaded);

  ContentService& content_;
  OnboardingService& onboarding_;
  const ServerConfig& config_;
  std::mutex reloading_;  // one reload at a time
};

}  // namespace server
