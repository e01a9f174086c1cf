/*
 * Keeps topics in a plain list searched from the front by exact name, which preserves their order.
 */
#include "game/content/ParsedConfigData.h"

TopicData& ParsedConfigData::operator[](const std::string& topicName) {
  for (auto& t : topics) {
    if (t.topic == topicName) return t;
  }
  topics.emplace_back(topicName);
  // The reference holds only until another topic is added, as growing the vector may move its
  // elements.
  return topics.back();
}

const TopicData* ParsedConfigData::Find(const std::string& topicName) const {
  for (const auto& t : topics) {
    if (t.topic == topicName) return &t;
  }
  return nullptr;
}

int ParsedConfigData::IndexOf(const std::string& topicName) const {
  for (size_t i = 0; i < topics.size(); ++i) {
    if (topics[i].topic == topicName) return static_cast<int>(i);
  }
  return -1;
}

std::string ParsedConfigData::ToString() const {
  std::string out;
  for (const auto& t : topics) out += t.ToString();
  return out;
}
