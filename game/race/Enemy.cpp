/*
 * Writes an enemy's record as one JSON object for the log; of the material it tells only whether
 * there is one.
 */
#include "game/race/Enemy.h"

#include "engine/core/Json.h"

std::string Enemy::ToString() const {
  engine::json::Json j = engine::json::Json::object();
  j["username"] = username;
  j["wpm"] = engine::json::ShortestDouble(wpm);
  j["cpm"] = engine::json::ShortestDouble(cpm);
  j["points"] = points;
  j["hatIndex"] = hatIndex;
  j["glassesIndex"] = glassesIndex;
  j["initialised"] = initialised;
  j["hasMaterial"] = material != nullptr;
  return j.dump();
}
