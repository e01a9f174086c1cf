/*
 * Cuts a sheet into lines and fields, then fills each row by looking up where the header put each
 * column. Parse works on views into the text, or into a local copy when line ends had to change,
 * and copies the fields into strings before it returns. The first fault ends the parse with a
 * result that holds just the line and the reason.
 */
#include "contentsheet/SheetFormat.h"

#include <array>

namespace contentsheet {

namespace {

constexpr size_t kColumnCount = std::size(SheetFormat::kColumns);
// Must keep the order of SheetFormat::kColumns: Parse fills `at` by position in that list and
// reads it back with these values.
enum Column { kTopic, kSubject, kSentence, kQuestion, kAnswerA, kAnswerB, kAnswerC, kAnswerD, kCorrect, kBoss };

// Refills the caller's vector, which spares an allocation per row. There is at least one field: ""
// gives one empty field, and "a\t" gives "a" and "".
void SplitFieldsInto(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      out.push_back(line.substr(start));
      return;
    }
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Starts from a new Result, so `ok` stays false and rows read so far are left behind.
SheetFormat::Result Refuse(int line, std::string why) {
  SheetFormat::Result r;
  r.errorLine = line;
  r.error = std::move(why);
  return r;
}

}  // namespace

// The views point into `text` or, once a "\r\n" was found, into `normalised`, so both must outlive
// them. A lone "\r" stays in its line. At least one line comes back, which lets Parse read
// lines[0] unchecked.
std::vector<std::string_view> SheetFormat::SplitLines(std::string_view text, std::string& normalised) {
  if (text.find("\r\n") != std::string_view::npos) {
    normalised.clear();
    normalised.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      normalised.push_back(text[i]);
    }
    text = normalised;
  }
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

std::vector<std::string_view> SheetFormat::SplitFields(std::string_view line) {
  std::vector<std::string_view> out;
  SplitFieldsInto(line, out);
  return out;
}

std::vector<std::string> SheetFormat::SplitBossWords(std::string_view field) {
  std::vector<std::string> words;
  if (field.empty()) return words;
  size_t start = 0;
  while (true) {
    size_t comma = field.find(',', start);
    if (comma == std::string_view::npos) {
      words.emplace_back(field.substr(start));
      return words;
    }
    words.emplace_back(field.substr(start, comma - start));
    start = comma + 1;
  }
}

SheetFormat::Result SheetFormat::Parse(std::string_view text) {
  std::string normalised;
  const auto lines = SplitLines(text, normalised);

  Result result;
  std::vector<std::string_view> fields;
  SplitFieldsInto(lines[0], fields);
  // An index in `at` counts only where `found` is true, since 0 is also a real position.
  std::array<size_t, kColumnCount> at{};
  std::array<bool, kColumnCount> found{};
  for (size_t i = 0; i < fields.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (fields[j] == fields[i])
        return Refuse(1, "the column \"" + std::string(fields[i]) + "\" occurs twice in the header");
    }
    for (size_t c = 0; c < kColumnCount; ++c) {
      if (fields[i] == kColumns[c]) {
        at[c] = i;
        found[c] = true;
      }
    }
  }
  for (size_t c = 0; c < kColumnCount; ++c) {
    if (found[c]) continue;
    std::string why = "the header lacks the column \"" + std::string(kColumns[c]) + "\"";
    // The mark becomes part of the first column's name, so that column seems to be missing though
    // it looks right in an editor.
    if (lines[0].starts_with("\xEF\xBB\xBF")) why += " (the text starts with a byte-order mark)";
    return Refuse(1, why);
  }
  result.header.assign(fields.begin(), fields.end());

  // Taken before `fields` is reused for rows. Extra header columns count as well: a header of 12
  // columns needs 12 fields in each row.
  const size_t width = fields.size();
  result.rows.reserve(lines.size() - 1);
  for (size_t n = 1; n < lines.size(); ++n) {
    const int lineNo = static_cast<int>(n) + 1;
    // An empty line further up goes on to the width test and is refused there as a row of 1 field.
    if (lines[n].empty() && n + 1 == lines.size()) {
      return Refuse(lineNo, "the text ends with a line break: the empty last line would be a row of one field");
    }
    SplitFieldsInto(lines[n], fields);
    if (fields.size() < width) {
      return Refuse(lineNo, "the row has " + std::to_string(fields.size()) +
                                (fields.size() == 1 ? " field" : " fields") + ", fewer than the header's " +
                                std::to_string(width));
    }
    Row& row = result.rows.emplace_back();
    row.line = lineNo;
    row.topic = fields[at[kTopic]];
    row.subject = fields[at[kSubject]];
    row.sentence = fields[at[kSentence]];
    row.question = fields[at[kQuestion]];
    row.answerA = fields[at[kAnswerA]];
    row.answerB = fields[at[kAnswerB]];
    row.answerC = fields[at[kAnswerC]];
    row.answerD = fields[at[kAnswerD]];
    row.correctAnswer = fields[at[kCorrect]];
    row.bossWords = fields[at[kBoss]];
  }
  result.ok = true;
  return result;
}

}  // namespace contentsheet
