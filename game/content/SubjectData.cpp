/*
 * Guards row access by index and prints a subject's rows.
 */
#include "game/content/SubjectData.h"

const SingleLineData* SubjectData::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &data[static_cast<size_t>(index)];
}

SingleLineData* SubjectData::operator[](int index) {
  // The range is checked before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= Count()) return nullptr;
  return &data[static_cast<size_t>(index)];
}

std::string SubjectData::ToString() const {
  std::string out = subject + "\n";
  for (const auto& row : data) out += row.ToString() + "\n";
  return out;
}
