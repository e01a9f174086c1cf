// The content rules the sheet packed with the game (and served by default by
// glyphdash-server) is held to, one table row per rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Text.h"

namespace {

struct Row {
  int line = 0;
  std::vector<std::string> f;  // topic, subject, sentence, question, A-D, correct, bossWords
};

// getline gives no part after a final separator, so the empty last one is added by hand: "a,b,"
// becomes "a", "b" and "". Without it a row whose last column is empty would have nine fields and
// be dropped. An empty string gives no parts.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// Topics and subjects keep the order of their first appearance, because the rules treat the last
// topic and the last subject differently.
struct Sheet {
  std::vector<Row> rows;
  std::vector<std::string> topics;                            // in order
  std::map<std::string, std::vector<std::string>> subjects;   // per topic, in order
  std::map<std::pair<std::string, std::string>, int> rowsOf;  // per subject
  std::map<std::string, std::vector<std::string>> bossWords;  // per topic
};

// Reads and sorts the sheet once, on the first call, and hands out the same object afterwards. A
// file that can't be read counts as empty text and ends in a sheet without rows.
const Sheet& Packed() {
  static const Sheet sheet = [] {
    Sheet s;
    const std::string text =
        engine::ReadFile(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/offline-sheet.tsv").value_or("");
    auto lines = Split(text, '\n');
    for (size_t i = 1; i < lines.size(); ++i) {
      Row r{static_cast<int>(i + 1), Split(lines[i], '\t')};
      // Also drops the empty part that a newline at the end of the file leaves behind.
      if (r.f.size() != 10) continue;
      const std::string& topic = r.f[0];
      const std::string& subject = r.f[1];
      if (std::find(s.topics.begin(), s.topics.end(), topic) == s.topics.end()) s.topics.push_back(topic);
      auto& subs = s.subjects[topic];
      if (std::find(subs.begin(), subs.end(), subject) == subs.end()) subs.push_back(subject);
      ++s.rowsOf[{topic, subject}];
      for (const auto& w : Split(r.f[9], ',')) {
        if (!w.empty()) s.bossWords[topic].push_back(w);
      }
      // The move comes last because topic and subject are references into this row.
      s.rows.push_back(std::move(r));
    }
    return s;
  }();
  return sheet;
}

// Lower case letters and spaces only: a copy with other punctuation is still a copy.
std::string Plain(const std::string& s) {
  // "Cats purr, a lot!" becomes "cats purr a lot". The cast matters: isalnum is undefined for the
  // negative values a plain char can have.
  std::string out;
  for (char c : engine::text::ToLower(s)) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ') out += c;
  }
  return out;
}

TEST(PackedSheetRules, ThePackedSheetKeepsTheContentRules) {
  const Sheet& s = Packed();
  // Stops here if the sheet is missing or nearly empty, since the rules that walk over rows would
  // pass with nothing to look at.
  ASSERT_GE(s.rows.size(), 100u);
  struct Rule {
    const char* name;
    std::function<std::string()> broken;  // what breaks the rule, or empty
  };
  // A rule reports the first offender it meets as text, and empty text means it holds. The lambdas
  // return std::string() instead of "" because the returns of one lambda must have the same type.
  const std::vector<Rule> rules = {
      {"at least 12 topics the random draws reach (the last topic is never drawn)",
       [&] { return s.topics.size() >= 13 ? "" : std::to_string(s.topics.size()) + " topics"; }},
      {"every subject a draw can reach has exactly a tournament's four rows",
       [&] {
         for (const auto& t : s.topics) {
           const auto& subs = s.subjects.at(t);
           // Leaves out the last subject, which the next rule covers. With subjects X, Y and Z, X
           // and Y need exactly four rows.
           for (size_t i = 0; i + 1 < subs.size(); ++i) {
             if (s.rowsOf.at({t, subs[i]}) != 4) return t + "/" + subs[i];
           }
           if (subs.size() < 2) return t + " has no extra subject last";
         }
         return std::string();
       }},
      {"the last subject of a topic is a short extra (at most four rows)",
       [&] {
         for (const auto& t : s.topics) {
           if (s.rowsOf.at({t, s.subjects.at(t).back()}) > 4) return t;
         }
         return std::string();
       }},
      {"every topic has boss words of two and of three letters",
       [&] {
         for (const auto& t : s.topics) {
           // A topic without boss words has no entry in the map and at() would throw, so an empty
           // list stands in and the topic is reported.
           const auto& words = s.bossWords.count(t) ? s.bossWords.at(t) : std::vector<std::string>{};
           auto has = [&](size_t n) {
             return std::any_of(words.begin(), words.end(), [n](const std::string& w) { return w.size() == n; });
           };
           if (!has(2) || !has(3)) return t;
         }
         return std::string();
       }},
      {"every sentence has 40 to 70 characters (both included)",
       [&] {
         for (const auto& r : s.rows) {
           const size_t n = engine::text::Length(r.f[2]);
           // 40 and 70 pass, 39 and 71 are reported with their line and length.
           if (n < 40 || n > 70) return std::to_string(r.line) + ": " + std::to_string(n);
         }
         return std::string();
       }},
      {"no digits in sentences",
       [&] {
         for (const auto& r : s.rows) {
           if (std::any_of(r.f[2].begin(), r.f[2].end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
             return std::to_string(r.line);
           }
         }
         return std::string();
       }},
      {"four different answers, and the right one is not always on the same button",
       [&] {
         std::map<std::string, int> letters;
         for (const auto& r : s.rows) {
           // Columns 4 to 7 hold the answers. A set drops duplicates, so two equal answers leave
           // fewer than four.
           std::set<std::string> answers(r.f.begin() + 4, r.f.begin() + 8);
           if (answers.size() != 4) return std::to_string(r.line);
           ++letters[r.f[8]];
         }
         for (const char* l : {"A", "B", "C", "D"}) {
           // A letter must be right in at least a sixth of the rows. With 100 rows 16 is too few
           // (96 < 100) and 17 is enough (102). A letter that never occurs counts as 0.
           if (letters[l] * 6 < static_cast<int>(s.rows.size())) return std::string("too few ") + l;
         }
         return std::string();
       }},
      {"the doubtful facts are mended",
       [&] {
         for (const auto& r : s.rows) {
           for (const char* old : {"thick clouds trap", "Many plesiosaurs", "Bees make honey", "Every insect has six",
                                   "grain of rice", "There are seven continents"}) {
             if (r.f[2].find(old) != std::string::npos) return std::to_string(r.line) + ": " + old;
           }
         }
         return std::string();
       }},
      {"no warm-up sentence is a copy of a sheet row",
       [&] {
         // Parsing runs without exceptions: broken JSON gives a discarded value, which is no
         // object, and a missing file is read as "{}". Both end in "no warm-ups" below, so the
         // comparison can't pass for lack of sentences.
         auto race = nlohmann::json::parse(
             engine::ReadFile(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/race.json").value_or("{}"), nullptr,
             false);
         std::set<std::string> sentences;
         for (const auto& r : s.rows) sentences.insert(Plain(r.f[2]));
         if (!race.is_object() || race.value("warmUpSentences", nlohmann::json::array()).empty())
           return std::string("no warm-ups");
         for (const auto& w : race["warmUpSentences"]) {
           if (sentences.count(Plain(w.get<std::string>()))) return w.get<std::string>();
         }
         return std::string();
       }},
  };
  // EXPECT goes on after a failure, so one run lists the broken rules together, with one offender
  // per rule.
  for (const Rule& rule : rules) EXPECT_EQ(rule.broken(), "") << rule.name;
}

}  // namespace
