/*
 * Checks that one stored instance survives while a later copy removes itself, and that a saved
 * integer outlives a restart. Both tests build the component on a game object, because the
 * component reports itself through a class-wide instance.
 */
#include "common/persistence/LocalStorage.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

using Orvane::Common::PersistentStorage::LocalStorage;

class LocalStorageTest : public testing_support::WorldTest {};

TEST_F(LocalStorageTest, TheFirstCopyIsKeptAndLaterOnesRemoveThemselves) {
  auto* first = world->CreateGameObject("Local Storage")->AddComponent<LocalStorage>();
  Frames(1);
  world->CreateGameObject("Local Storage 2")->AddComponent<LocalStorage>();
  Frames(2);

  EXPECT_EQ(LocalStorage::Instance.get(), first);
  EXPECT_EQ(first->gameObject()->scene(), "DontDestroyOnLoad");
  EXPECT_EQ(world->Find("Local Storage 2"), nullptr);
}

TEST_F(LocalStorageTest, IntegersGoToTheKeyValueStore) {
  auto* storage = world->CreateGameObject("Local Storage")->AddComponent<LocalStorage>();
  EXPECT_EQ(storage->GetData("best", 7), 7);
  storage->SaveData("best", 42);
  Restart();
  auto* again = world->CreateGameObject("Local Storage")->AddComponent<LocalStorage>();
  // The default 7 differs from the stored 42, so a write lost in the restart would show up as 7.
  EXPECT_EQ(again->GetData("best", 7), 42);
  EXPECT_EQ(LocalStorage::Instance.get(), nullptr) << "a new World starts without an instance";
}

}  // namespace
