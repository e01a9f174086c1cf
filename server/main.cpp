// glyphdash-server: the backend that a family or a school runs for the game.
#include <httplib.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "server/AccountService.h"
#include "server/AnalyticsService.h"
#include "server/ContentReloader.h"
#include "server/ConnectionServer.h"
#include "server/CompetitionSetup.h"
#include "server/ContentService.h"
#include "server/EconomyService.h"
#include "server/HangUpWatcher.h"
#include "server/HttpApi.h"
#include "server/OnboardingService.h"
#include "server/OnboardingWeekService.h"
#include "server/MailOutbox.h"
#include "server/ProfileService.h"
#include "server/ReloadControl.h"
#include "server/ReferralService.h"
#include "server/ServerConfig.h"
#include "server/ShopCatalog.h"
#include "server/ShopService.h"
#include "server/SqliteStore.h"
#include "server/StoreSet.h"

namespace {

std::filesystem::path DefaultDatabase() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  return base / "glyphdash-server" / "glyphdash-server.db";
}

// Every open connection is a file; the usual soft limit of 1024 would let a
// few busy addresses use them all, so the server takes what the system allows.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// New connections the kernel holds for the accept loop (the system's
// somaxconn caps it).
constexpr int kListenBacklog = 1024;

bool IsLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

std::string UrlHost(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"glyphdash-server: accounts, economy, profiles and content for Glyph Dash"};
  std::string host = "127.0.0.1";
  int port = 8470;
  std::string dbPath;
  std::string configPath;
  std::string outboxPath;
  app.add_option("--host", host, "address to listen on (loopback unless you mean to serve a network)")
      ->capture_default_str();
  app.add_option("--port", port, "port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  app.add_option("--db", dbPath, "SQLite database file (default: " + DefaultDatabase().string() + ")");
  app.add_option("--config", configPath, "JSON configuration file (default: built-in settings)");
  app.add_option("--outbox", outboxPath,
                 "folder for the messages a mail server would send, one .eml file each (default: \"outbox\" beside "
                 "the database)");
  server::CompetitionSetup::Options competitionOptions;
  server::CompetitionSetup::AddOptions(app, competitionOptions);
  bool exitWithParent = false;
  app.add_flag("--exit-with-parent", exitWithParent,
               "stop when the process that started this one ends (the game runs its own server so)");
  auto* contentCommand = app.add_subcommand("content", "the running server's content");
  contentCommand->fallthrough();
  auto* reloadCommand = contentCommand->add_subcommand(
      "reload", "make the server of --db read its content sheet and onboarding rewards again (as SIGHUP does)");
  reloadCommand->fallthrough();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help is a ParseError too
  }
  if (*reloadCommand) {
    return server::ReloadControl::RequestReload(dbPath.empty() ? DefaultDatabase() : std::filesystem::path(dbPath),
                                                std::cout, std::cerr);
  }

#ifdef __linux__
  if (exitWithParent) {
    // The parent may have died before this line; then we are an orphan already.
    const pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) {
      std::fprintf(stderr, "glyphdash-server: the parent process is gone\n");
      return 1;
    }
  }
#else
  if (exitWithParent) {
    std::fprintf(stderr, "glyphdash-server: --exit-with-parent is not supported on this system\n");
    return 2;
  }
#endif

  // SIGINT and SIGTERM are taken by one thread with sigwait, so every other
  // thread (the request workers among them) is started with them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  server::HangUpWatcher::Block();
  signal(SIGPIPE, SIG_IGN);
  RaiseOpenFileLimit();
  // Each request thread frees what it allocated for a request, and glibc
  // would hand the top of that thread's heap back to the kernel again and
  // again; every such madvise stops all the server's threads to flush their
  // TLBs. Keeping a few MiB per heap costs little.
  mallopt(M_TRIM_THRESHOLD, 8 << 20);

  server::ServerConfig config;
  try {
    if (!configPath.empty()) config = server::ServerConfig::Load(configPath);
  } catch (const server::ConfigError& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
    return 2;
  }

  server::ContentService content;
  server::OnboardingService onboarding;
  server::ContentReloader contentReloader(content, onboarding, config);
  server::ShopCatalog catalog;
  try {
    if (config.shopCatalogueRequired || std::filesystem::exists(config.shopCatalogueFile)) {
      catalog = server::ShopCatalog::Load(config.shopCatalogueFile);
    } else {
      std::fprintf(stderr, "glyphdash-server: no shop catalogue at %s; nothing is for sale\n",
                   config.shopCatalogueFile.c_str());
    }
    contentReloader.LoadAtStart();
  } catch (const server::ConfigError& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
    return 2;
  }

  // With PostgreSQL the data is there; the --db path then names only where
  // the reload control file (and by default the outbox) is kept.
  const std::filesystem::path db = dbPath.empty() ? DefaultDatabase() : std::filesystem::path(dbPath);
  server::StoreSet stores;  // before everything that uses it, so it closes last
  std::unique_ptr<server::ReloadControl> reloadControl;
  std::unique_ptr<server::AccountService> service;
  try {
    if (db.has_parent_path()) std::filesystem::create_directories(db.parent_path());
    stores = server::StoreSet::Open(config, db);
    reloadControl = std::make_unique<server::ReloadControl>(db);
    service = std::make_unique<server::AccountService>(*stores.main, config);
    std::fprintf(stderr, "glyphdash-server: database %s, schema version %d\n", stores.description.c_str(),
                 stores.main->SchemaVersion());
  } catch (const server::ConfigError& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
    return 1;
  }
  server::Store* store = stores.main.get();

  std::filesystem::path outboxFolder = !outboxPath.empty()          ? std::filesystem::path(outboxPath)
                                       : !config.outboxDir.empty() ? config.outboxDir
                                                                   : std::filesystem::absolute(db).parent_path() / "outbox";
  server::MailOutbox outbox(outboxFolder);
  service->SetOutbox(&outbox);
  std::optional<server::CompetitionSetup> competitions;
  try {
    competitions.emplace(std::move(stores.competitions), *service, *store, config, competitionOptions);
  } catch (const server::ConfigError& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glyphdash-server: %s\n", e.what());
    return 1;
  }
  if (competitionOptions) return competitions->RunCommand(competitionOptions);

  server::EconomyService economy(*service, *store, config);
  server::ReferralService referral(*service, *store, config);
  server::ProfileService profile(*service, *store, config, stores.shop.get());
  server::AnalyticsService analytics(*store, config, server::AccountService::SystemClock);
  server::ConnectionServer http({config.WorkerCount(), std::chrono::seconds(config.keepAliveSeconds),
                                 std::chrono::seconds(config.requestTimeoutSeconds), config.maxConnectionsPerAddress,
                                 config.trustedProxies, config.maxBodyBytes});
  // Races and the family page's days follow the competitions' clock, so a
  // test (or a demo) that moves it sees the same days in both.
  server::RaceStatsService raceStats(*service, *stores.raceStats, server::CompetitionSetup::ClockOf(competitionOptions),
                                     config.raceStatsPerPlayer);
  server::FamilyService family(*store, *stores.raceStats, config, server::CompetitionSetup::ClockOf(competitionOptions));
  family.SetOutbox(&outbox);
  server::ShopService shop(*service, *stores.shop, config, std::move(catalog));
  server::OnboardingWeekService week(*service, *stores.week, onboarding, config,
                                     server::CompetitionSetup::ClockOf(competitionOptions));
  server::HttpApi api({*service, economy, profile, onboarding, analytics, content, shop, &referral,
                       &competitions->service(), &raceStats, &family, &week},
                      config);
  api.Install(http);

  int bound = port;
  if (port == 0) {
    bound = http.bind_to_any_port(host);
  } else if (!http.bind_to_port(host, port)) {
    bound = -1;
  }
  if (bound <= 0) {
    std::fprintf(stderr, "glyphdash-server: cannot listen on %s port %d\n", host.c_str(), port);
    return 1;
  }
  http.WidenBacklog(kListenBacklog);
  const std::string publicUrl =
      config.publicUrl.empty() ? "http://" + UrlHost(host) + ":" + std::to_string(bound) : config.publicUrl;
  onboarding.SetPublicUrl(publicUrl);
  service->SetPublicUrl(publicUrl);
  family.SetPublicUrl(publicUrl);
  if (!IsLoopback(host)) {
    std::fprintf(stderr,
                 "glyphdash-server: listening on %s, which other machines can reach; put it behind HTTPS before "
                 "children use it over a network\n",
                 host.c_str());
    if (config.publicUrl.empty()) {
      std::fprintf(stderr,
                   "glyphdash-server: reward pictures are named under http://%s:%d; set \"public_url\" to the "
                   "address players reach this server at\n",
                   UrlHost(host).c_str(), bound);
    }
  }

  server::HangUpWatcher hangUp([&] {
    server::ContentReloader::Outcome outcome = contentReloader.Reload();
    reloadControl->Record(outcome.ok, outcome.message);
  });

  std::atomic<bool> stopRequested{false};
  std::atomic<bool> listenEnded{false};
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    if (listenEnded) return;  // woken by main below
    stopRequested = true;
    // stop() does nothing until the accept loop runs, so wait for it.
    while (!http.is_running() && !listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    http.stop();
  });

  std::cout << "listening on http://" << UrlHost(host) << ":" << bound << std::endl;
  http.listen_after_bind();
  listenEnded = true;
  http.Shutdown();
  if (!stopRequested) {
    // The accept loop ended on its own; wake the stopper so it can be joined.
    std::fprintf(stderr, "glyphdash-server: stopped listening unexpectedly\n");
    kill(getpid(), SIGTERM);
  }
  stopper.join();
  std::fprintf(stderr, "glyphdash-server: stopped\n");
  return stopRequested ? 0 : 1;
}
