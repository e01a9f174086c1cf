#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"

namespace Orvane::Common::PersistentStorage {

// Integers in the engine's key-value settings store, from one component kept
// for the whole run: the first to start becomes Instance and survives scene
// loads; a later copy removes its own object.
class LocalStorage : public engine::MonoBehaviour {
 public:
  static inline engine::Ref<LocalStorage> Instance;

  void Start() override;

  void SaveData(const std::string& dataToSet, int value);
  int GetData(const std::string& returnInt, int defaultValue);

 private:
  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::PersistentStorage
