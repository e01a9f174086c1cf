#include "app/Launcher.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/EmbeddedServer.h"
#include "app/Scenes.h"
#include "app/ServiceAddresses.h"
#include "common/analytics/GameAnalyticsTrail.h"
#include "common/persistence/DataFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/render/GameView.h"
#include "engine/script/ScriptRunner.h"
#include "engine/web/Reachability.h"
#include "engine/web/WebSystem.h"
#include "game/race/GameManager.h"
#include "ui/shell/AutoPlayer.h"
#include "ui/shell/HCUIManager.h"

namespace {

using namespace engine;

// What `scripts/run` plays when there is no display: the game plays itself
// from the menu on (the warm-up, then a tournament) and prints every race.
constexpr const char* kDemoScript = R"(# Glyph Dash headless demo
autoplay
)";
// Online, the demo waits for the start-up and closes the first-time flow that
// greets a new player before it plays.
constexpr const char* kOnlineDemoScript = R"(# Glyph Dash headless demo, online
until /loading/startUpDone true 60
repeat click FtueClose until /ftue/shown false 30
autoplay
)";

struct Options {
  bool headless = false;
  std::string script;
  std::string dataDir;
  std::optional<std::uint64_t> seed;
  std::string clock;
  std::string tz;
  std::string settings;
  bool offline = false;
  std::string server;
  std::string link;
  bool devShortcuts = false;
  std::string window;
  bool verbose = false;
};

std::filesystem::path DefaultSettingsPath() {
  return std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "assets" / "settings.json";
}

int RunScript(World& world, std::istream& in, GameView* view = nullptr) {
  ScriptRunner runner(world);
  // A script keeps its manual clock; the window shows every frame it runs.
  if (view) {
    runner.SetAfterFrame([view] {
      view->Present();
      view->window().PumpEvents();
    });
  }
  return runner.Run(in, std::cout, std::cerr);
}

// "540x960" → the window's size.
bool ParseWindowSize(const std::string& text, WindowOptions& options) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    int w = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    int h = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
    if (w < 100 || h < 100 || w > 8192 || h > 8192) return false;
    options.width = w;
    options.height = h;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The windowed game on the real clock, until the window is closed or the
// game quits.
int RunWindowed(World& world, GameView& view) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (view.window().PumpEvents() && !Application::quitRequested()) {
    auto now = Clock::now();
    // A long stall (a dragged window) is one slow frame, not a jump ahead.
    double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
    last = now;
    if (WallClock::isManual()) WallClock::Jump(dt);
    world.Frame(dt);
    view.Present();
  }
  return 0;
}

// Where the online game's services are: the server at --server, or the
// game's own server started now as a child. Points every service address of
// the settings at it. False with the reason printed when there is none.
bool ConnectToServer(const Options& o, EmbeddedServer& embedded) {
  std::string origin;
  if (!o.server.empty()) {
    auto parsed = ServiceAddresses::OriginOf(o.server);
    if (!parsed) {
      std::cerr << "glyphdash: --server wants a server address such as http://127.0.0.1:8470\n";
      return false;
    }
    origin = *parsed;
  } else {
    auto program = EmbeddedServer::FindProgram();
    if (!program) {
      std::cerr << "glyphdash: cannot find glyphdash-server beside the game or in GLYPHDASH_BIN_DIR; "
                   "use --server URL or --offline\n";
      return false;
    }
    EmbeddedServer::Options options;
    options.program = *program;
    options.database = Application::persistentDataPath() / "glyphdash-server.db";
    options.logFile = Application::persistentDataPath() / "glyphdash-server.log";
    // The server's built-in content (the sheet, the reward lists) is the game's own.
    options.workingDir = GLYPHDASH_SOURCE_DIR;
    options.extraArgs = {"--exit-with-parent"};
    std::string error;
    if (!embedded.Start(options, &error)) {
      std::cerr << "glyphdash: the game's server did not start: " << error << '\n';
      return false;
    }
    origin = embedded.origin();
  }
  ServiceAddresses::PointAt(origin);
  Reachability::SetBackendHost(origin);
  Log::Info("Playing online against " + origin);
  return true;
}

}  // namespace

int RunGlyphDash(int argc, char** argv) {
  CLI::App cli{"Glyph Dash — a typing race game for children of eight to fourteen"};
  Options o;
  cli.set_version_flag("--version", std::string("glyphdash ") + GLYPHDASH_VERSION);
  cli.add_flag("--headless", o.headless, "Run without a window");
  cli.add_option("--script", o.script,
                 "Run a script (FILE, or - for standard input); shown in the window unless --headless");
  cli.add_option("--data-dir", o.dataDir, "Folder for save files, settings and the log");
  cli.add_option("--seed", o.seed, "Seed of the random source");
  cli.add_option("--clock", o.clock, "Local wall-clock time a script starts at, e.g. 2027-01-15T18:50:00");
  cli.add_option("--tz", o.tz, "Local time zone, e.g. Europe/Berlin");
  cli.add_option("--settings", o.settings, "The game's settings file");
  auto* offline =
      cli.add_flag("--offline", o.offline, "The offline edition: packed content, coins computed on the device");
  cli.add_option("--server", o.server,
                 "Play online against the glyphdash-server at URL (default: start the game's own on loopback)")
      ->excludes(offline);
  cli.add_option("--link", o.link, "A deep link path (shop, lumora, competition) to open at the end of the start-up");
  cli.add_option("--window", o.window, "Size of the game window, e.g. 540x960");
  cli.add_flag("--dev-shortcuts", o.devShortcuts,
               "Development keys in the race: space and x type ahead, . leaves the race");
  cli.add_flag("--verbose", o.verbose,
               "Show every log line on the console, not only warnings and errors (the log file has them all)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }

  Application::SetVersion(GLYPHDASH_VERSION);
  Application::SetPersistentDataPath(o.dataDir.empty() ? Application::DefaultDataPath()
                                                       : std::filesystem::path(o.dataDir));
  // The folder holds the sign-in: made before the log file, so that it is
  // made owner-only.
  std::string folderError;
  if (!Orvane::Common::PersistentStorage::DataFolder::Create(&folderError))
    std::cerr << "glyphdash: " << folderError << '\n';
  Log::SetFile(Application::persistentDataPath() / "glyphdash.log");
  // The console is for the player and the demo's own lines: the game's
  // running commentary (hundreds of lines a tournament) stays in the file.
  Log::SetStderrLevel(o.verbose ? LogLevel::Debug : LogLevel::Warning);
  Orvane::Common::PersistentStorage::DataFolder::RemoveLeftoverTemporaryFiles();

  std::string error;
  auto settingsPath = o.settings.empty() ? DefaultSettingsPath() : std::filesystem::path(o.settings);
  if (!Settings::LoadFile(settingsPath, &error)) {
    std::cerr << "glyphdash: " << error << '\n';
    return 2;
  }
  if (!o.tz.empty() && !WallClock::SetTimeZone(o.tz)) {
    std::cerr << "glyphdash: unknown time zone '" << o.tz << "'\n";
    return 2;
  }
  Random::SetDefaultSeed(o.seed);
  Reachability::InstallDesktopProbe();
  // Declared before the World, so the server outlives the game's last request.
  EmbeddedServer embedded;
  if (o.offline) {
    // Nothing of the offline edition leaves the machine.
    Settings::Set("/analytics/serviceUrl", "");
  } else if (!ConnectToServer(o, embedded)) {
    return 2;
  }
  RegisterGameScenes();

  bool scripted = !o.script.empty();
  WindowOptions windowOptions;
  if (!o.window.empty() && !ParseWindowSize(o.window, windowOptions)) {
    std::cerr << "glyphdash: --window wants a size such as 540x960\n";
    return 2;
  }
  std::unique_ptr<GameView> view;
  if (!o.headless) {
    if (!Window::DisplayAvailable()) {
      if (!scripted) std::cerr << "glyphdash: no display; playing the headless demo\n";
    } else {
      // A script types and clicks itself; the player's keys stay out of it.
      windowOptions.feedInput = !scripted;
      windowOptions.paced = !scripted;
      windowOptions.spriteFolder = (std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "assets" / "sprites").string();
      if (!scripted)
        windowOptions.soundFolder = (std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "assets" / "sounds").string();
      view = GameView::Open(windowOptions, &error);
      if (!view) std::cerr << "glyphdash: cannot open the game window (" << error << "); running headless\n";
    }
  }
  GameView::RegisterScriptCommands();
  // A script's links are kept for /platform/openedUrls; none starts the browser.
  if (scripted) engine::platform::UrlOpener::Set(std::make_unique<engine::platform::RecordingUrlOpener>());

  // After the game's last frame its kept-alive connections are closed, so
  // the server it leaves need not wait them out as it stops.
  struct CloseConnections {
    ~CloseConnections() { WebSystem::Reset(); }
  } closeConnections;
  World world;
  Orvane::Common::UI::HCUIManager::IsOfflineVersion = o.offline;
  // As a phone's link handler would: the start-up takes it at its end.
  if (!o.link.empty()) PlayerPrefs::SetString("deeplink", o.link);
  GameManager::devShortcutsEnabled = o.devShortcuts;
  // Every game-analytics call is kept for the inspector (/analytics/sdk).
  Orvane::Common::Analytics::GameAnalyticsTrail::Install();
  // Scripts (the demo too) run on the manual clock; the wall clock follows
  // game time from the real time or from --clock.
  {
    WallClock::TimePoint start = std::chrono::system_clock::now();
    if (!o.clock.empty()) {
      auto parsed = WallClock::ParseLocal(o.clock);
      if (!parsed) {
        std::cerr << "glyphdash: --clock wants a local time such as 2027-01-15T18:50:00\n";
        return 2;
      }
      start = *parsed;
    }
    WallClock::StartManual(start);
  }
  if (view && !scripted && o.clock.empty()) WallClock::UseRealClock();
  if (view) world.AddStageHook(World::Stage::Draw, [v = view.get()](World& w) { v->Draw(w); });
  world.LoadSceneNow("splash");

  if (o.script == "-") return RunScript(world, std::cin, view.get());
  if (scripted) {
    std::ifstream file(o.script);
    if (!file) {
      std::cerr << "script: cannot open " << o.script << '\n';
      return 2;
    }
    return RunScript(world, file, view.get());
  }
  if (view) return RunWindowed(world, *view);
  AutoPlayer::reporter = [](const std::string& line) { std::cout << line << std::endl; };
  std::istringstream demo(o.offline ? kDemoScript : kOnlineDemoScript);
  return RunScript(world, demo);
}
