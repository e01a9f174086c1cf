/*
 * Parses a sheet with SheetFormat, then looks for content that loads but plays badly. A refused
 * sheet yields its one error, with no warnings and zero counts. Otherwise one pass over the rows
 * warns of faults in single rows and gathers topics, subjects and tallies, and later passes judge
 * those totals. The warnings are put in line order at the end.
 */
#include "contentsheet/SheetCheck.h"

#include <algorithm>
#include <map>

#include "contentsheet/SheetFormat.h"

namespace contentsheet {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Where each topic and subject first appears, in the order the game keeps them.
struct Place {
  std::string name;
  int firstLine = 0;
};

std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

SheetCheck::Report SheetCheck::Check(std::string_view text, const Options& options) {
  Report report;
  SheetFormat::Result sheet = SheetFormat::Parse(text);
  if (!sheet.ok) {
    report.refused = true;
    report.error = {sheet.errorLine, sheet.error};
    return report;
  }
  auto warn = [&](int line, std::string message) { report.warnings.push_back({line, std::move(message)}); };

  // The vectors keep the order of first appearance, which the last-topic and last-subject warnings
  // depend on; the maps sort by name, so they serve for lookups and totals.
  std::vector<Place> topics;
  std::map<std::string, std::vector<Place>> subjectsOf;
  std::map<std::pair<std::string, std::string>, int> rowsOf;
  std::map<std::string, int> bossWordsOf;
  for (const auto& row : sheet.rows) {
    if (std::none_of(topics.begin(), topics.end(), [&](const Place& p) { return p.name == row.topic; }))
      topics.push_back({row.topic, row.line});
    auto& subjects = subjectsOf[row.topic];
    if (std::none_of(subjects.begin(), subjects.end(), [&](const Place& p) { return p.name == row.subject; }))
      subjects.push_back({row.subject, row.line});
    rowsOf[{row.topic, row.subject}] += 1;
    // Summed over the topic's rows, so one row with boss words is enough to avoid the warning
    // further down. Empty pieces count too: "a,,b" adds 3.
    bossWordsOf[row.topic] += static_cast<int>(SheetFormat::SplitBossWords(row.bossWords).size());

    if (row.topic.empty()) warn(row.line, "the topic is empty: the race caption cannot name it");
    if (row.subject.empty()) warn(row.line, "the subject is empty: the race caption cannot name it");
    if (row.sentence.empty()) warn(row.line, "the sentence is empty: there is nothing to type in its race");
    const auto& answers = options.answerTexts;
    // An exact comparison: with the default answers, "a" or "A " draws the warning.
    if (std::find(answers.begin(), answers.end(), row.correctAnswer) == answers.end()) {
      std::string list;
      for (size_t i = 0; i < answers.size(); ++i) list += (i ? ", " : "") + Quoted(answers[i]);
      warn(row.line, "the correct answer " + Quoted(row.correctAnswer) +
                         " is none of the texts the answer buttons send (" + list + "): no answer counts as right");
    }
  }

  for (const auto& topic : topics) {
    for (const auto& subject : subjectsOf[topic.name]) {
      // Counted per pair, so a subject name used under two topics has a separate tally in each.
      int rows = rowsOf[{topic.name, subject.name}];
      if (rows < options.rowsPerTournament) {
        warn(subject.firstLine, "topic " + Quoted(topic.name) + ", subject " + Quoted(subject.name) + " has " +
                                    std::to_string(rows) + (rows == 1 ? " row" : " rows") + ", fewer than the " +
                                    std::to_string(options.rowsPerTournament) +
                                    " races of a tournament: its later races repeat its first rows");
      }
    }
    if (bossWordsOf[topic.name] == 0) {
      warn(topic.firstLine, "topic " + Quoted(topic.name) + " has no boss words: its boss fight has nothing to type");
    }
  }
  if (static_cast<int>(topics.size()) < options.sections) {
    warn(0, std::to_string(topics.size()) + (topics.size() == 1 ? " topic" : " topics") + ", fewer than the wheel's " +
                std::to_string(options.sections) + " sections: the wheel shows some topics more than once");
  }
  // With topics X, Y and Z in order of appearance this names Z; a sheet with a single topic gets
  // no such warning.
  if (topics.size() > 1) {
    const auto& last = topics.back();
    warn(last.firstLine, "topic " + Quoted(last.name) +
                             " is the last topic: random draws (a race without a spin, the boss words) never pick it");
  }
  for (const auto& topic : topics) {
    const auto& subjects = subjectsOf[topic.name];
    if (subjects.size() < 2) continue;
    warn(subjects.back().firstLine, "subject " + Quoted(subjects.back().name) + " is the last of topic " +
                                        Quoted(topic.name) + ": random draws never pick it");
  }
  // Stable, so warnings for one line keep the order they were added in: an empty topic comes
  // before a wrong answer in the same row.
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });

  report.topics = static_cast<int>(topics.size());
  // A subject name found under two topics counts twice here.
  for (const auto& [name, subjects] : subjectsOf) report.subjects += static_cast<int>(subjects.size());
  report.rows = static_cast<int>(sheet.rows.size());
  return report;
}

std::string SheetCheck::Where(const std::string& file, int line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

std::string SheetCheck::Counts(const Report& report) {
  return Counted(report.topics, "topic", "topics") + ", " + Counted(report.subjects, "subject", "subjects") + ", " +
         Counted(report.rows, "row", "rows");
}

}  // namespace contentsheet
