/*
 * Loads the app's names and store addresses from the settings and picks the address for the
 * running platform.
 */
#include "ui/shell/AppInfo.h"

#include "engine/core/Application.h"
#include "engine/core/Settings.h"

std::string AppInfo::GetAppURL() const {
  return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? iOSAppURL : AndroidAppURL;
}

// Each call returns its own copy, which later changes to the settings do not reach.
AppInfo AppInfo::FromSettings() {
  using engine::Settings;
  AppInfo info;
  info.AppName = Settings::GetString("/appInfo/AppName");
  info.AppConfigName = Settings::GetString("/appInfo/AppConfigName");
  info.AndroidAppURL = Settings::GetString("/appInfo/AndroidAppURL");
  info.iOSAppURL = Settings::GetString("/appInfo/iOSAppURL");
  info.applink = Settings::GetString("/appInfo/applink");
  return info;
}
