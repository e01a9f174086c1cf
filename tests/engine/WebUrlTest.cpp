#include <gtest/gtest.h>

#include "engine/web/Url.h"

namespace engine {
namespace {

TEST(WebUrlTest, EscapeKeepsOnlyUnreservedCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"kid@example.com", "kid%40example.com"},
      {"/?#[]", "%2F%3F%23%5B%5D"},
      {"J\xC3\xBCrgen", "J%C3%BCrgen"},
      {"\xE2\x80\x99", "%E2%80%99"},  // a curly apostrophe
      {std::string("\0\n", 2), "%00%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Url::Escape(c.in), c.out) << c.in;
}

TEST(WebUrlTest, FormEncodeKeepsFieldOrderAndEmptyValues) {
  EXPECT_EQ(Url::FormEncode({}), "");
  EXPECT_EQ(Url::FormEncode({{"z", "1"}, {"a", ""}, {"m&n", "x=y"}}), "z=1&a=&m%26n=x%3Dy");
}

TEST(WebUrlTest, ParseAcceptsOnlyAbsoluteHttpAddresses) {
  struct Case {
    std::string url;
    std::optional<Url::Parts> expected;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080/v1/token?key=abc", Url::Parts{"http", "127.0.0.1", "8080", "/v1/token", "key=abc"}},
      {"HTTPS://Example.com", Url::Parts{"https", "example.com", "", "/", ""}},
      {"https://[::1]:9000/x", Url::Parts{"https", "::1", "9000", "/x", ""}},
      {"https://user:pw@host.test/p#frag", Url::Parts{"https", "host.test", "", "/p", ""}},
      {"", std::nullopt},
      {"host.test/path", std::nullopt},
      {"ftp://host.test/", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"http://", std::nullopt},
      {"http://host .test/", std::nullopt},
      {"http://host.test/\r\nX: y", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto parts = Url::Parse(c.url);
    ASSERT_EQ(parts.has_value(), c.expected.has_value());
    if (!parts) continue;
    EXPECT_EQ(parts->scheme, c.expected->scheme);
    EXPECT_EQ(parts->host, c.expected->host);
    EXPECT_EQ(parts->port, c.expected->port);
    EXPECT_EQ(parts->path, c.expected->path);
    EXPECT_EQ(parts->query, c.expected->query);
  }
}

TEST(WebUrlTest, LogFormDropsCredentialsQueryAndFragment) {
  EXPECT_EQ(Url::ForLog("https://secure.test/v1/token?key=SECRET"), "https://secure.test/v1/token");
  EXPECT_EQ(Url::ForLog("https://user:pass@host.test:444/p?q=1#f"), "https://host.test:444/p");
  EXPECT_EQ(Url::ForLog("http://[::1]:80/"), "http://[::1]:80/");
  EXPECT_EQ(Url::ForLog("nonsense?token=SECRET"), "(malformed URL)");
}

TEST(WebUrlTest, LoopbackHosts) {
  for (const char* host :
       {"localhost", "LOCALHOST", "localhost.", "127.0.0.1", "127.8.9.10", "::1", "[::1]", "::ffff:127.0.0.1"}) {
    EXPECT_TRUE(Url::IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"", "example.com", "10.0.0.1", "128.0.0.1", "::2", "localhost.example.com",
                           "127.0.0.1.example.com", "::ffff:10.0.0.1"}) {
    EXPECT_FALSE(Url::IsLoopbackHost(host)) << host;
  }
}

}  // namespace
}  // namespace engine
