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

// Until every store has its PostgreSQL form the server says so plainly
// instead of keeping part of a child's data somewhere else.
TEST(StoreSettings, TheServerRefusesPostgresqlUntilEveryStoreHasIt) {
  auto dir = testing_support::MakeTempDir("store-refused");
  {
    server_testing::ServerProcess process(dir, R"({"store": "postgresql", "store_connection": "host=127.0.0.1"})");
    EXPECT_FALSE(process.Start());
    EXPECT_EQ(process.Wait(), 2);
    EXPECT_NE(process.Stderr().find("\"store\": \"postgresql\" is not available yet"), std::string::npos)
        << process.Stderr();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
