/*
 * Checks the rules for what a player types at registration, and the decoding of the form that
 * carries it. The Check functions return something true when they refuse and something false when
 * the input is fine, so the tables negate the result and EXPECT_TRUE means a refusal. The cases
 * sit close to the limits and include multi-byte letters.
 */
#include <gtest/gtest.h>

#include "server/FormBody.h"
#include "server/InputRules.h"

namespace {

using server::FormBody;
using server::InputRules;

TEST(InputRules, UserNames) {
  // The lengths tried put the limits at 3 and 12: "ab" fails, 12 letters pass, 13 fail. The last
  // literal is split because \xa4bc would be read as one long hex escape.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {{"a12", true},
               {"ab", false},
               {"1abc", false},
               {"Abcdefghijkl", true},
               {"Abcdefghijklm", false},
               {"RACEFAN", true},
               {"race_fan", false},
               {"race fan", false},
               {"", false},
               {"\xc3\xa4"
                "bc",
                false}};
  for (const auto& c : cases) EXPECT_EQ(!InputRules::CheckUsername(c.name), c.valid) << c.name;
}

TEST(InputRules, EmailAddresses) {
  const struct {
    const char* email;
    bool valid;
  } cases[] = {
      {"kid@example.com", true},
      {"Kid.Racer+glyph@Sub.Example.CO", true},
      {"o'brien@example.org", true},
      {"kid", false},
      {"kid@example", false},
      {"kid@@example.com", false},
      {"kid@-example.com", false},
      {"kid@example-.com", false},
      {"kid@my-school.example.com", true},
      {"kid..racer@example.com", false},
      {".kid@example.com", false},
      {"kid@example.com.", false},
      {"kid(at)@example.com", false},
      // The server keeps the address itself, so words around it are refused.
      {"my mail is kid@example.com", false},
      {"kid@example.com ", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!InputRules::CheckEmail(c.email), c.valid) << c.email;
  EXPECT_TRUE(InputRules::CheckEmail(std::string(250, 'a') + "@b.co")) << "longer than any address can be";
}

TEST(InputRules, PasswordsAndNamesCountCharactersNotBytes) {
  EXPECT_TRUE(InputRules::CheckPassword("five5"));
  EXPECT_FALSE(InputRules::CheckPassword("six666"));
  // Counted as bytes this would pass, since six characters are enough.
  EXPECT_TRUE(InputRules::CheckPassword("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4")) << "five letters, ten bytes";
  EXPECT_TRUE(InputRules::CheckPassword(std::string(129, 'x')));
  EXPECT_TRUE(InputRules::CheckName("Al"));
  EXPECT_FALSE(InputRules::CheckName("Ali"));
  EXPECT_FALSE(InputRules::CheckName("Zo\xc3\xab"));
  EXPECT_TRUE(InputRules::CheckName("\xc3\xa4\xc3\xa4")) << "two letters, four bytes";
  EXPECT_TRUE(InputRules::CheckName("Al\nEx"));
}

TEST(InputRules, Ages) {
  const struct {
    const char* text;
    int age;  // 0: refused
  } cases[] = {{"7", 0},   {"8", 8},  {"14", 14}, {"15", 0}, {"", 0},
               {"ten", 0}, {"+9", 9}, {"-9", 0},  {"9 ", 0}, {"99999999999", 0}};
  for (const auto& c : cases) {
    int age = 0;
    // A refusal leaves the age unread here. "99999999999" does not fit an int and has to be
    // refused, not wrapped into some other number.
    EXPECT_EQ(!InputRules::CheckAge(c.text, &age), c.age != 0) << c.text;
    if (c.age) {
      EXPECT_EQ(age, c.age) << c.text;
    }
  }
}

TEST(FormBody, DecodesStrictly) {
  // Empty pairs, as in "&&" or after the last "&", are skipped, and a name without "=" has an
  // empty value. Find returns null for an absent name, which keeps it apart from an empty one.
  auto form = FormBody::Parse("email=kid%40example.com&name=Sam+Racer&empty=&flag&&age=9&");
  ASSERT_TRUE(form);
  EXPECT_EQ(*form->Find("email"), "kid@example.com");
  EXPECT_EQ(*form->Find("name"), "Sam Racer");
  EXPECT_EQ(*form->Find("empty"), "");
  EXPECT_EQ(*form->Find("flag"), "");
  EXPECT_EQ(*form->Find("age"), "9");
  EXPECT_EQ(form->Find("password"), nullptr);
  EXPECT_TRUE(FormBody::Parse(""));

  // A repeated name, cut or non-hex escapes, invalid UTF-8 (%C3 needs a continuation byte, and %28
  // is none), a NUL and an empty name.
  for (const char* bad : {"a=1&a=2", "a=%4", "a=%", "a=%ZZ", "a=%FF", "a=%C3%28", "a=x%00y", "=1"}) {
    EXPECT_FALSE(FormBody::Parse(bad)) << bad;
  }
}

}  // namespace
