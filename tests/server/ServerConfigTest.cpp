#include <gtest/gtest.h>

#include "server/ServerConfig.h"

namespace {

using server::ConfigError;
using server::ServerConfig;

TEST(ServerConfig, TheShippedFileHoldsTheDefaults) {
  ServerConfig shipped = ServerConfig::Load(std::string(GLYPHDASH_SOURCE_DIR) + "/server/glyphdash-server.json");
  ServerConfig defaults;
  EXPECT_EQ(shipped.accessTokenLifetimeSeconds, defaults.accessTokenLifetimeSeconds);
  EXPECT_EQ(shipped.refreshTokenLifetimeSeconds, defaults.refreshTokenLifetimeSeconds);
  EXPECT_EQ(shipped.maxBodyBytes, defaults.maxBodyBytes);
  EXPECT_EQ(shipped.passwordHashing.memoryKib, defaults.passwordHashing.memoryKib);
  EXPECT_EQ(shipped.signinPerAccount.count, defaults.signinPerAccount.count);
  EXPECT_EQ(shipped.resetPerAddress.windowSeconds, defaults.resetPerAddress.windowSeconds);
  EXPECT_EQ(shipped.anonymousSigninPerAddress.count, defaults.anonymousSigninPerAddress.count);
}

TEST(ServerConfig, ReadsWhatIsGivenAndKeepsDefaultsForTheRest) {
  ServerConfig c = ServerConfig::FromJson(
      R"({"access_token_lifetime_seconds": 3300, "rate_limits": {"reset_per_account": {"count": 1}}})");
  EXPECT_EQ(c.accessTokenLifetimeSeconds, 3300);
  EXPECT_EQ(c.resetPerAccount.count, 1);
  EXPECT_EQ(c.resetPerAccount.windowSeconds, ServerConfig{}.resetPerAccount.windowSeconds);
  EXPECT_EQ(c.signinPerAccount.count, ServerConfig{}.signinPerAccount.count);
}

TEST(ServerConfig, RefusesMistakesNamingTheSetting) {
  const struct {
    const char* json;
    const char* named;
  } cases[] = {
      {R"({"access_token_lifetime_seconds": 3299})", "access_token_lifetime_seconds"},
      {R"({"access_token_lifetime_seconds": "3600"})", "access_token_lifetime_seconds"},
      {R"({"acess_token_lifetime_seconds": 3600})", "acess_token_lifetime_seconds"},
      {R"({"rate_limits": {"signin_per_account": {"count": 0}}})", "rate_limits.signin_per_account.count"},
      {R"({"rate_limits": {"signin_per_acount": {"count": 3}}})", "rate_limits.signin_per_acount"},
      {R"({"password_hashing": {"memory_kib": 4}})", "password_hashing.memory_kib"},
      {R"({"max_body_bytes": -1})", "max_body_bytes"},
      {R"([])", "configuration"},
      {R"({"threads": 4,})", "JSON"},
  };
  for (const auto& c : cases) {
    try {
      ServerConfig::FromJson(c.json);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
