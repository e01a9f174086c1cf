#pragma once
#include <string>
#include <vector>

#include "game/content/SubjectData.h"

// A topic of the content sheet: its subjects in order of first appearance and
// the words of its boss fight (every row's words, repeats included).
class TopicData {
 public:
  TopicData() = default;
  explicit TopicData(std::string name) : topic(std::move(name)) {}

  std::string topic;
  std::vector<SubjectData> subjects;
  std::vector<std::string> bossWords;

  // The subject of that exact name, created empty at the end when missing.
  SubjectData& operator[](const std::string& subjectName);
  // The subject of that name, or null (creates nothing).
  const SubjectData* Find(const std::string& subjectName) const;

  // Name, then every subject, each followed by a line break.
  std::string ToString() const;
};
