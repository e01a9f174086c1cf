/*
 * Reads the operator's content into a local Loaded value and hands it to the two services only
 * once all of it has been read, so an exception part way leaves both services as they were.
 * Starting and reloading share that path under one mutex: at the start the exception goes on to
 * the caller, on a reload it becomes the returned outcome.
 */
#include "server/ContentReloader.h"

#include <cstdio>
#include <filesystem>

namespace server {

namespace {

void Print(const std::string& line) { std::fprintf(stderr, "glyphdash-server: %s\n", line.c_str()); }

}  // namespace

ContentReloader::ContentReloader(ContentService& content, OnboardingService& onboarding, const ServerConfig& config)
    : content_(content), onboarding_(onboarding), config_(config) {}

ContentReloader::Loaded ContentReloader::Read(std::vector<std::string>& notes) const {
  Loaded loaded{ContentService::Read(config_), OnboardingService()};
  // Copied before the rewards are read, so a reload that fails on the rewards still prints what
  // was found in the sheets.
  notes.insert(notes.end(), loaded.sheets.notes.begin(), loaded.sheets.notes.end());
  if (config_.contentFilesRequired || std::filesystem::exists(config_.onboardingRewardsFile)) {
    loaded.onboarding = OnboardingService::Load(config_.onboardingRewardsFile);
  } else {
    notes.push_back("no onboarding rewards at " + config_.onboardingRewardsFile.string() + "; every list is empty");
  }
  return loaded;
}

void ContentReloader::Use(const Loaded& loaded) {
  content_.Use(loaded.sheets);
  onboarding_.Replace(loaded.onboarding);
}

void ContentReloader::LoadAtStart() {
  std::lock_guard lock(reloading_);
  std::vector<std::string> notes;
  Loaded loaded = Read(notes);
  for (const auto& note : notes) Print(note);
  Use(loaded);
}

ContentReloader::Outcome ContentReloader::Reload() {
  std::lock_guard lock(reloading_);
  // Declared outside the try, so what Read had added before throwing is still printed below.
  std::vector<std::string> notes;
  Outcome outcome;
  try {
    Loaded loaded = Read(notes);
    Use(loaded);
    outcome = {true, "content reloaded"};
    if (const auto& live = loaded.sheets.live) {
      outcome.message += " (live sheet: " + std::to_string(live->size()) + " bytes)";
    }
  } catch (const ConfigError& e) {
    outcome = {false, std::string("content reload refused, the content in use stays: ") + e.what()};
  } catch (const std::exception& e) {
    outcome = {false, std::string("content reload failed, the content in use stays: ") + e.what()};
  }
  for (const auto& note : notes) Print(note);
  Print(outcome.message);
  return outcome;
}

}  // namespace server
