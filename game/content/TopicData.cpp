/*
 * Looks subjects up by exact name with a linear scan.
 */
#include "game/content/TopicData.h"

SubjectData& TopicData::operator[](const std::string& subjectName) {
  for (auto& s : subjects) {
    if (s.subject == subjectName) return s;
  }
  // Growing the vector may move its elements, so references returned earlier stop being valid
  // here.
  subjects.emplace_back(subjectName);
  return subjects.back();
}

const SubjectData* TopicData::Find(const std::string& subjectName) const {
  for (const auto& s : subjects) {
    if (s.subject == subjectName) return &s;
  }
  return nullptr;
}

std::string TopicData::ToString() const {
  std::string out = topic + "\n";
  for (const auto& s : subjects) out += s.ToString() + "\n";
  return out;
}
