/*
 * Passes integer settings to and from PlayerPrefs, while Start settles which component owns the
 * shared Instance.
 */
#include "common/persistence/LocalStorage.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"

namespace Orvane::Common::PersistentStorage {

engine::StaticReset LocalStorage::staticReset([] { Instance.reset(); });

void LocalStorage::Start() {
  // Comparing with this keeps the component already held in Instance from destroying its own
  // object should Start run on it again.
  if (Instance && Instance.get() != this) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void LocalStorage::SaveData(const std::string& dataToSet, int value) { engine::PlayerPrefs::SetInt(dataToSet, value); }

int LocalStorage::GetData(const std::string& returnInt, int defaultValue) {
  return engine::PlayerPrefs::HasKey(returnInt) ? engine::PlayerPrefs::GetInt(returnInt, defaultValue) : defaultValue;
}

}  // namespace Orvane::Common::PersistentStorage
