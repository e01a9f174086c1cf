/*
 * Pins down how the store part of the server's configuration is read and refused. The first test
 * stays with ServerConfig::FromJson, the second calls ReadPassword on a real file and changes its
 * mode between calls, and the last starts whole server processes to see refusals as exit codes and
 * error output. The tests that need files make a folder of their own and remove it at the end, so
 * they share no state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "server/ServerConfig.h"
#include "ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using server::ConfigError;
using server::ServerConfig;
using server::StoreSettings;

TEST(StoreSettings, SqliteIsTheDefaultAndPostgresqlNeedsAConnectionWithoutPassword) {
  EXPECT_EQ(ServerConfig::FromJson("{}").store.kind, StoreSettings::Kind::Sqlite);
  const auto pg = ServerConfig::FromJson(
      R"({"store": "postgresql", "store_connection": "host=db dbname=glyphdash user=gd", "store_connections": 3})");
  EXPECT_EQ(pg.store.kind, StoreSettings::Kind::Postgres);
  EXPECT_EQ(pg.store.connection, "host=db dbname=glyphdash user=gd");
  EXPECT_EQ(pg.store.connections, 3);

  struct Case {
    const char* json;
    const char* names;
  };
  // Each row pairs a configuration with a fragment its ConfigError must contain, so a refusal for
  // the wrong reason fails too.
  const Case refused[] = {
      {R"({"store": "mysql"})", "\"store\""},
      {R"({"store": "postgresql"})", "store_connection"},
      {R"({"store": "postgresql", "store_connection": "host=db password=secret1"})", "must not hold the password"},
      {R"({"store": "postgresql", "store_connection": "postgresql://gd:secret1@db/glyphdash"})", "must not hold"},
      {R"({"store": "postgresql", "store_connection": "host = = secret1"})", "not a PostgreSQL connection"},
      {R"({"store_connection": "host=db"})", "are for"},
      {R"({"store": "postgresql", "store_connection": "host=db", "store_connections": 0})", "store_connections"},
  };
  for (const Case& c : refused) {
    try {
      ServerConfig::FromJson(c.json);
      // Reached only when FromJson returned; without it, a configuration that was accepted would
      // pass unnoticed.
      ADD_FAILURE() << c.json << " was taken";
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("secret1"), std::string::npos) << "the password is never shown";
    }
  }
}

TEST(StoreSettings, ThePasswordFileMustBeTheOwnersOnly) {
  const auto dir = testing_support::MakeTempDir("store-settings");
  const auto file = dir / "pg-password";
  std::ofstream(file) << "s3cret\n";
  StoreSettings settings;
  settings.kind = StoreSettings::Kind::Postgres;
  settings.passwordFile = file;

  ::chmod(file.c_str(), 0644);
  try {
    settings.ReadPassword();
    ADD_FAILURE() << "a file others can read was taken";
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos);
  }
  ::chmod(file.c_str(), 0600);
  // The object and the path are the same as in the refused call and only the mode differs, so the
  // mode has to be looked at on each call.
  EXPECT_EQ(settings.ReadPassword(), "s3cret") << "the line end is not part of it";
  settings.passwordFile = dir / "missing";
  EXPECT_THROW(settings.ReadPassword(), ConfigError);
  settings.passwordFile.clear();
  EXPECT_EQ(settings.ReadPassword(), "") << "libpq's own ways then";

  // Named from the configuration's folder, as every file is.
  const auto config = ServerConfig::FromJson(
      R"({"store": "postgresql", "store_connection": "host=db", "store_password_file": "pg-password"})", dir);
  EXPECT_EQ(config.store.passwordFile, file);
  std::filesystem::remove_all(dir);
}

// A wrong database is a clear refusal at the start, not a server that fails
// every request.
TEST(StoreSettings, TheServerStopsWhenItCannotReachItsDatabase) {
  auto dir = testing_support::MakeTempDir("store-refused");
  {
    // The unnamed stream closes at the end of this statement, so the content is written before the
    // mode changes and the server starts.
    std::ofstream(dir / "open-password") << "s3cret\n";
    ::chmod((dir / "open-password").c_str(), 0644);
    server_testing::ServerProcess open(
        dir, R"({"store": "postgresql", "store_connection": "host=127.0.0.1", "store_password_file": "open-password"})");
    EXPECT_FALSE(open.Start());
    // A refused password file ends with 2, an unreachable database further down with 1, so the
    // exit code tells the two apart.
    EXPECT_EQ(open.Wait(), 2);
    EXPECT_NE(open.Stderr().find("chmod 600"), std::string::npos) << open.Stderr();

    // connect_timeout bounds libpq's wait, so the test ends soon even where the port stays silent
    // instead of refusing.
    server_testing::ServerProcess unreachable(
        dir, R"({"store": "postgresql", "store_connection": "host=127.0.0.1 port=1 connect_timeout=2"})");
    EXPECT_FALSE(unreachable.Start());
    EXPECT_EQ(unreachable.Wait(), 1);
    EXPECT_NE(unreachable.Stderr().find("cannot connect to PostgreSQL"), std::string::npos) << unreachable.Stderr();
  }
  // The block above has ended, so neither ServerProcess outlives the folder it was given.
  std::filesystem::remove_all(dir);
}

}  // namespace
