/*
 * Passes the reading of the sheet text to SheetFormat and reshapes its rows for the game. Parse
 * yields rows that still carry their topic and subject names; AddTo then uses those names to file
 * each row in the content model.
 */
#include "game/content/ContentSheet.h"

using contentsheet::SheetFormat;

std::vector<std::string_view> ContentSheet::SplitLines(std::string_view text, std::string& normalised) {
  return SheetFormat::SplitLines(text, normalised);
}

std::vector<std::string_view> ContentSheet::SplitFields(std::string_view line) {
  return SheetFormat::SplitFields(line);
}

std::vector<std::string> ContentSheet::SplitBossWords(std::string_view field) {
  return SheetFormat::SplitBossWords(field);
}

// The strings are moved out of the local sheet rather than copied. A refusal is passed on through
// ok, errorLine and error, so callers must check ok before using the rows.
ContentSheet::Result ContentSheet::Parse(std::string_view text) {
  SheetFormat::Result sheet = SheetFormat::Parse(text);
  Result result;
  result.ok = sheet.ok;
  result.errorLine = sheet.errorLine;
  result.error = std::move(sheet.error);
  result.header = std::move(sheet.header);
  result.rows.reserve(sheet.rows.size());
  for (auto& r : sheet.rows) {
    Row& row = result.rows.emplace_back();
    row.line = r.line;
    row.topic = std::move(r.topic);
    row.subject = std::move(r.subject);
    row.data.sentence = std::move(r.sentence);
    row.data.question = std::move(r.question);
    row.data.answerA = std::move(r.answerA);
    row.data.answerB = std::move(r.answerB);
    row.data.answerC = std::move(r.answerC);
    row.data.answerD = std::move(r.answerD);
    row.data.correctAnswer = std::move(r.correctAnswer);
    row.bossWords = std::move(r.bossWords);
  }
  return result;
}

void ContentSheet::AddTo(ParsedConfigData& content, std::vector<Row> rows) {
  // Both pointers refer into the content and are reused while the names repeat. Adding a topic can
  // move the others in memory, so topic is taken afresh from each look-up.
  TopicData* topic = nullptr;
  SubjectData* subject = nullptr;
  for (auto& row : rows) {
    // Rows of one topic and subject usually come together: skip the look-ups.
    if (!topic || topic->topic != row.topic) {
      topic = &content[row.topic];
      // Without this reset, a new topic whose first subject has the same name as the last one
      // would add its rows to the previous topic.
      subject = nullptr;
    }
    if (!row.bossWords.empty()) {
      for (auto& w : SplitBossWords(row.bossWords)) topic->bossWords.push_back(std::move(w));
    }
    if (!subject || subject->subject != row.subject) subject = &(*topic)[row.subject];
    subject->Add(std::move(row.data));
  }
}
