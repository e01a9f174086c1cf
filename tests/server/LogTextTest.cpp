/*
 * Checks that LogText writes control characters, non-ASCII bytes and backslashes as visible
 * escapes, so logged text can't begin a line of its own or steer a terminal.
 */
#include <gtest/gtest.h>

#include "server/LogText.h"

namespace {

TEST(LogText, KeepsPrintableTextAndEscapesEverythingElse) {
  const struct {
    // A std::string, so that the case with a NUL keeps all its seven bytes.
    std::string in;
    std::string out;
  } cases[] = {
      {"POST /v1/auth/signin", "POST /v1/auth/signin"},
      {"GET\r\n2026-01-01T00:00:00Z GET /v1/health 200", "GET\\r\\n2026-01-01T00:00:00Z GET /v1/health 200"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"caf\xc3\xa9", "caf\\xC3\\xA9"},
      {"a\\x41", "a\\\\x41"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"tab\there\x7f", "tab\\there\\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::LogText(c.in), c.out) << c.in;
}

}  // namespace
