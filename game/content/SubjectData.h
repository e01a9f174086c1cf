#pragma once
#include <string>
#include <vector>

#include "game/content/SingleLineData.h"

// A subject of a topic: its rows in sheet order. A tournament takes rows 0 to 3.
class SubjectData {
 public:
  SubjectData() = default;
  explicit SubjectData(std::string name) : subject(std::move(name)) {}

  std::string subject;
  std::vector<SingleLineData> data;

  // The row at index, or null when the index is negative or past the end.
  const SingleLineData* operator[](int index) const;
  SingleLineData* operator[](int index);
  void Add(SingleLineData row) { data.push_back(std::move(row)); }
  int Count() const { return static_cast<int>(data.size()); }

  // Name, then every row, each followed by a line break.
  std::string ToString() const;
};
