#pragma once
#include <string>
#include <vector>

#include "game/content/TopicData.h"

// The whole loaded content: topics in order of first appearance in the sheet.
class ParsedConfigData {
 public:
  std::vector<TopicData> topics;

  // The topic of that exact name, created empty at the end when missing.
  TopicData& operator[](const std::string& topicName);
  // The topic of that name, or null (creates nothing).
  const TopicData* Find(const std::string& topicName) const;
  // Position of the topic in the list, or -1.
  int IndexOf(const std::string& topicName) const;

  std::string ToString() const;
};
