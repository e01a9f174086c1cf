/*
 * Turns the text of a content sheet into a report and prints it for the command line. Check lets
 * the game's parser decide first and stops there when it refuses; otherwise one pass over the rows
 * gives the warnings that concern a single row and gathers topics, subjects and counts. Later
 * loops judge those totals, and the warnings are sorted by line at the end. Run reads the file,
 * calls Check and maps the outcome to output streams and an exit code.
 */
#include "tools/glyphdash-tool/SheetCheck.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "engine/core/Files.h"
#include "game/content/ContentSheet.h"

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Where each topic and subject first appears, in the order the game keeps them.
struct Place {
  std::string name;
  int firstLine = 0;
};

}  // namespace

SheetCheck::Report SheetCheck::Check(std::string_view text, const Options& options) {
  Report report;
  ContentSheet::Result sheet = ContentSheet::Parse(text);
  if (!sheet.ok) {
    // A refused sheet leaves with its one error: no warnings, and all counts still 0.
    report.refused = true;
    report.error = {sheet.errorLine, sheet.error};
    return report;
  }
  auto warn = [&](int line, std::string message) { report.warnings.push_back({line, std::move(message)}); };

  // Vectors keep the order of first appearance, which the checks for the last topic and last
  // subject rely on; the maps sort by name and serve only for lookup.
  std::vector<Place> topics;
  std::map<std::string, std::vector<Place>> subjectsOf;
  std::map<std::pair<std::string, std::string>, int> rowsOf;
  std::map<std::string, int> bossWordsOf;
  for (const auto& row : sheet.rows) {
    // A topic that comes back further down is not added again, so its Place keeps the first line.
    if (std::none_of(topics.begin(), topics.end(), [&](const Place& p) { return p.name == row.topic; }))
      topics.push_back({row.topic, row.line});
    auto& subjects = subjectsOf[row.topic];
    if (std::none_of(subjects.begin(), subjects.end(), [&](const Place& p) { return p.name == row.subject; }))
      subjects.push_back({row.subject, row.line});
    // Keyed by topic and subject together, so a subject name used under two topics is counted for
    // each separately.
    rowsOf[{row.topic, row.subject}] += 1;
    // Summed over the topic's rows: one row with boss words is enough to avoid the warning below.
    bossWordsOf[row.topic] += static_cast<int>(ContentSheet::SplitBossWords(row.bossWords).size());

    if (row.topic.empty()) warn(row.line, "the topic is empty: the race caption cannot name it");
    if (row.subject.empty()) warn(row.line, "the subject is empty: the race caption cannot name it");
    if (row.data.sentence.empty()) warn(row.line, "the sentence is empty: there is nothing to type in its race");
    const auto& answers = options.answerTexts;
    // The comparison is exact: with the default texts "B" passes, while "b" or "B " gets the
    // warning.
    if (std::find(answers.begin(), answers.end(), row.data.correctAnswer) == answers.end()) {
      std::string list;
      for (size_t i = 0; i < answers.size(); ++i) list += (i ? ", " : "") + Quoted(answers[i]);
      warn(row.line, "the correct answer " + Quoted(row.data.correctAnswer) +
                         " is none of the texts the answer buttons send (" + list + "): no answer counts as right");
    }
  }

  for (const auto& topic : topics) {
    for (const auto& subject : subjectsOf[topic.name]) {
      // With the default of 4, a subject with 3 rows is reported at its first line; one with 4 or
      // more is not.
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
  // A sheet with a single topic gets no such warning; the loop below spares a topic with a single
  // subject in the same way.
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
  // Stable, so warnings for one line stay in the order the checks made them.
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });

  report.topics = static_cast<int>(topics.size());
  // Counts per topic: the same subject name under two topics adds 2.
  for (const auto& [name, subjects] : subjectsOf) report.subjects += static_cast<int>(subjects.size());
  report.rows = static_cast<int>(sheet.rows.size());
  return report;
}

int SheetCheck::Run(const std::string& file, const Options& options, std::ostream& out, std::ostream& err) {
  auto text = engine::ReadFile(file);
  if (!text) {
    err << file << ": error: cannot read the file\n";
    return 1;
  }
  Report report = Check(*text, options);
  auto where = [&](int line) { return line > 0 ? file + ":" + std::to_string(line) : file; };
  // A refusal goes to `err` with exit code 1. Warnings go to `out` and leave the exit code at 0.
  if (report.refused) {
    err << where(report.error.line) << ": error: " << report.error.message << '\n';
    err << file << ": refused: the game would load nothing from this sheet\n";
    return 1;
  }
  for (const auto& w : report.warnings) out << where(w.line) << ": warning: " << w.message << '\n';
  out << file << ": accepted: " << report.topics << (report.topics == 1 ? " topic, " : " topics, ") << report.subjects
      << (report.subjects == 1 ? " subject, " : " subjects, ") << report.rows << (report.rows == 1 ? " row" : " rows")
      << ", " << report.warnings.size() << (report.warnings.size() == 1 ? " warning" : " warnings") << '\n';
  return 0;
}
