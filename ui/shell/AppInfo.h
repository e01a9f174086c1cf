#pragma once
#include <string>

// The app's store addresses (a settings asset: read from the settings'
// "/appInfo" object).
struct AppInfo {
  std::string AppName;
  std::string AppConfigName;
  std::string AndroidAppURL;
  std::string iOSAppURL;
  std::string applink;

  // iOSAppURL on iPhone, AndroidAppURL elsewhere.
  std::string GetAppURL() const;
  static AppInfo FromSettings();
};
