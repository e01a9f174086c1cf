// The object, scene and frame semantics the game's components rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Checks the engine's object lifecycle by having test components write their label and hook name
// into one shared log, which is then compared with the expected sequence. A test builds objects or
// a scene, drives the world through a number of frames, and drains the log with Calls(), so that
// the next expectation sees just what happened since. The log outlives the fixture, so SetUp
// empties it. The event tests at the end need neither a world nor frames.
std::vector<std::string> calls;

class Recorder : public MonoBehaviour {
 public:
  explicit Recorder(std::string l = "") : label(std::move(l)) {}
  std::string label;
  bool destroySelfInAwake = false;
  void Awake() override {
    calls.push_back(label + ".Awake");
    // The Awake entry is already logged here, so whatever the log gains after it shows how the
    // engine treats an object that is dying while it wakes.
    if (destroySelfInAwake) world().Destroy(gameObject());
  }
  void OnEnable() override { calls.push_back(label + ".OnEnable"); }
  void Start() override { calls.push_back(label + ".Start"); }
  void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
  void Update() override { calls.push_back(label + ".Update"); }
  void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
  void OnGUI() override { calls.push_back(label + ".OnGUI"); }
  void OnDisable() override { calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

Recorder* AddRecorder(GameObject* go, const std::string& label) {
  return go->AddComponent<Recorder>(label);
}

// A class-wide singleton as the game's long-lived controllers use it.
class Singleton : public MonoBehaviour {
 public:
  static Singleton* Instance;
  int updates = 0;
  void Awake() override {
    // The first instance to wake takes the slot. A later one finds it filled and destroys its own
    // object; the return keeps it from overwriting Instance and from being kept across loads.
    if (Instance && Instance != this) {
      calls.push_back(gameObject()->name + ".DuplicateDestroyed");
      world().Destroy(gameObject());
      return;
    }
    Instance = this;
    world().DontDestroyOnLoad(gameObject());
  }
  void Start() override { calls.push_back(gameObject()->name + ".Start"); }
  void Update() override { ++updates; }
  void OnDestroy() override {
    // A duplicate is destroyed while Instance still points to the first copy, so the slot is
    // cleared just by its holder.
    if (Instance == this) Instance = nullptr;
  }
};
Singleton* Singleton::Instance = nullptr;
// The static pointer would otherwise outlive the world that owned the object it points to.
StaticReset singletonReset([] { Singleton::Instance = nullptr; });

class WorldSemantics : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    calls.clear();
  }
  // Empties the log as it returns it, so a bare Calls() throws away the entries of a setup step.
  std::vector<std::string> Calls() {
    auto c = calls;
    calls.clear();
    return c;
  }
};

TEST_F(WorldSemantics, SceneObjectsWakeTogetherThenRunInFrameOrder) {
  // The expectation inside this builder runs after both recorders were added, so an empty log
  // there proves that waking waits for the builder to finish.
  World::RegisterScene("Order", [](World& w) {
    AddRecorder(w.CreateGameObject("A"), "A");
    auto* b = w.CreateGameObject("B");
    AddRecorder(b, "B");
    // Awake of a scene object sees every object of the scene.
    EXPECT_EQ(calls.size(), 0u) << "Awake ran before the scene was built";
  });
  world->LoadSceneNow("Order");
  // Each object gets Awake and OnEnable together before the next one wakes; it is not one round of
  // Awake followed by one of OnEnable.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

  // 0.02 s fixed steps: the first 1/60 s frame has none, the second has one.
  Frames(1);
  // Each phase goes through both objects before the next phase begins. OnGUI has two passes a
  // frame, hence the A, B, A, B at the end.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                               "B.LateUpdate", "A.OnGUI", "B.OnGUI", "A.OnGUI", "B.OnGUI"}));
  Frames(1);
  auto second = Calls();
  ASSERT_GE(second.size(), 2u);
  // Two frames make 2/60 = 0.033 s, past the fixed step at 0.02 but short of the one at 0.04.
  // Entries 0 and 1 are therefore the fixed updates of A and B, and A's Update has index 2.
  EXPECT_EQ(second[0], "A.FixedUpdate");
  EXPECT_EQ(second[2], "A.Update");
}

// A frame calls only the hooks a component's class overrides, wherever in
// its classes the override is and however it is declared.
class OnlyUpdate : public MonoBehaviour {
 public:
  void Update() override { calls.push_back("U.Update"); }
};
// Declares no hook of its own, so its mask has to come from the overrides in its base class.
class InheritsRecorder : public Recorder {
 public:
  InheritsRecorder() : Recorder("I") {}
};
class PrivateLateUpdate : public MonoBehaviour {
 private:
  void LateUpdate() override { calls.push_back("P.LateUpdate"); }
};
class NoHooks : public MonoBehaviour {};

TEST_F(WorldSemantics, EveryHookAClassOverridesIsCalledHoweverItIsDeclared) {
  // The masks are compile-time constants, so a wrong one stops the build. The last check tests a
  // single bit with &, whatever else the mask holds.
  static_assert(Component::HooksOf<NoHooks>() == 0);
  static_assert(Component::HooksOf<OnlyUpdate>() == Component::kUpdate);
  static_assert(Component::HooksOf<InheritsRecorder>() == Component::kAllHooks);
  static_assert(Component::HooksOf<PrivateLateUpdate>() & Component::kLateUpdate);
  auto* go = world->CreateGameObject("Hooks");
  go->AddComponent<OnlyUpdate>();
  go->AddComponent<InheritsRecorder>();
  go->AddComponent<PrivateLateUpdate>();
  go->AddComponent<NoHooks>();
  // Two frames, because the first fixed step falls due in the second; after one frame
  // I.FixedUpdate would be absent.
  Frames(2);
  const auto c = Calls();
  for (const char* call : {"U.Update", "I.Start", "I.FixedUpdate", "I.Update", "I.LateUpdate", "I.OnGUI",
                           "P.LateUpdate"}) {
    EXPECT_NE(std::find(c.begin(), c.end(), call), c.end()) << call;
  }
  EXPECT_EQ(std::count(c.begin(), c.end(), "U.Update"), 2) << "once a frame";
  EXPECT_EQ(std::count(c.begin(), c.end(), "I.OnGUI"), 4) << "twice a frame";
}

TEST_F(WorldSemantics, ObjectAddedAtRunTimeWakesAtOnceAndStartsNextFrame) {
  // A frame runs first, so the object joins a world that is already running.
  Frames(1);
  auto* go = world->CreateGameObject("Late");
  AddRecorder(go, "L");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
  Frames(1);
  auto c = Calls();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0], "L.Start");
}

TEST_F(WorldSemantics, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
  auto* go = world->CreateGameObject("Doomed");
  auto* child = world->CreateGameObject("Child", go->transform());
  Recorder* r = AddRecorder(go, "D");
  AddRecorder(child, "C");
  // A Ref reads null once its target is gone, where the raw pointer r would dangle.
  Ref<Recorder> ref(r);
  Ref<GameObject> childRef(child);
  Frames(1);
  Calls();

  world->Destroy(go);
  EXPECT_TRUE(ref) << "destroyed before the end of the frame";
  // Lookup by name stops finding the object at once, although its memory lives on until the frame
  // ends.
  EXPECT_EQ(world->Find("Doomed"), nullptr);
  Frames(1);
  // The exact match also shows that neither object gets an Update in its last frame. The whole
  // tree is disabled, parent first, before the first OnDestroy.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"D.OnDisable", "C.OnDisable", "D.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.get(), nullptr);
  Frames(2);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(WorldSemantics, ObjectDestroyedInItsAwakeNeverStartsOrUpdates) {
  auto* go = world->CreateGameObject("Self");
  auto* r = go->AddComponent<Recorder>();
  (void)r;
  // The unlabelled recorder woke as it was added, so its entries are dropped here.
  calls.clear();
  // The builder runs before the new object wakes, which leaves time to set the label and the flag.
  // On an active object, Awake would have run inside AddComponent, before either was set.
  Prefab selfDestroying{"SelfDestroying", [](GameObject& root) {
                          auto* rec = root.AddComponent<Recorder>();
                          rec->label = "S";
                          rec->destroySelfInAwake = true;
                        }};
  Ref<GameObject> s(world->Instantiate(selfDestroying));
  Frames(3);
  auto c = Calls();
  EXPECT_EQ(std::count(c.begin(), c.end(), "S.Awake"), 1);
  // OnDisable is absent because the object was never enabled; OnDestroy still comes, as Awake did
  // run.
  for (const char* hook : {"S.OnEnable", "S.Start", "S.Update", "S.OnDisable"})
    EXPECT_EQ(std::count(c.begin(), c.end(), hook), 0) << hook;
  EXPECT_EQ(std::count(c.begin(), c.end(), "S.OnDestroy"), 1);
  EXPECT_FALSE(s);
}

TEST_F(WorldSemantics, KeptObjectSurvivesLoadsAndSecondCopyDestroysItself) {
  World::RegisterScene("WithSingleton", [](World& w) {
    w.CreateGameObject("Controller")->AddComponent<Singleton>();
    AddRecorder(w.CreateGameObject("SceneThing"), "T");
  });
  World::RegisterScene("Other", [](World& w) { w.CreateGameObject("Plain"); });

  world->LoadSceneNow("WithSingleton");
  Singleton* first = Singleton::Instance;
  ASSERT_NE(first, nullptr);
  Frames(1);

  ASSERT_TRUE(world->LoadScene("Other"));
  Frames(1);
  EXPECT_EQ(world->activeScene(), "Other");
  // Had the kept object been destroyed by the load, its OnDestroy would have cleared the pointer.
  EXPECT_EQ(Singleton::Instance, first);
  EXPECT_EQ(world->Find("SceneThing"), nullptr);
  EXPECT_NE(world->Find("Plain"), nullptr);

  // Discards the first controller's own Start. Both controllers have the same object name, so the
  // zero count below would otherwise fail because of the first one.
  Calls();
  world->LoadScene("WithSingleton");
  Frames(3);
  auto c = Calls();
  EXPECT_EQ(std::count(c.begin(), c.end(), "Controller.DuplicateDestroyed"), 1);
  EXPECT_EQ(std::count(c.begin(), c.end(), "Controller.Start"), 0) << "the duplicate must never start";
  EXPECT_EQ(Singleton::Instance, first);
  EXPECT_EQ(world->FindObjectsOfType<Singleton>().size(), 1u);
  // More than the three frames run since the last load, so this one instance went on counting
  // across loads.
  EXPECT_GT(first->updates, 3);
}

TEST_F(WorldSemantics, UnknownSceneIsRefusedAndLogged) {
  EXPECT_FALSE(world->LoadScene("Nowhere"));
  EXPECT_TRUE(Log::Contains("Scene 'Nowhere' couldn't be loaded", true));
}

TEST_F(WorldSemantics, DeactivatingAParentDisablesChildrenAndReactivatingWakesOnce) {
  auto* parent = world->CreateGameObject("P");
  auto* child = world->CreateGameObject("Kid", parent->transform());
  // Deactivated before the recorder is added, so that Awake has to wait for the first activation.
  child->SetActive(false);
  AddRecorder(child, "K");
  EXPECT_TRUE(Calls().empty()) << "an inactive object does not wake";
  child->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"K.Awake", "K.OnEnable"}));
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(world->Find("Kid"), nullptr);
  EXPECT_NE(world->FindIncludingInactive("Kid"), nullptr);
  parent->SetActive(true);
  // Covers both switches of the parent. The child keeps its own active flag meanwhile, so it
  // returns with the parent, and it is enabled again without a second Awake.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"K.OnDisable", "K.OnEnable"}));
}

TEST(EventSemantics, ListenerAttachedDuringRaiseIsNotCalledByIt) {
  Event<int> e;
  std::vector<std::string> seen;
  int owner = 0;
  e.Invoke(1);  // nobody listens: nothing happens
  // The address of owner is the key for removal. The inner listener is added without one, so
  // removing &owner leaves it attached.
  e.AddListener(&owner, [&](int v) {
    seen.push_back("first " + std::to_string(v));
    e.AddListener([&](int w) { seen.push_back("late " + std::to_string(w)); });
  });
  e.Invoke(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 2"}));
  seen.clear();
  e.RemoveListener(&owner);
  e.Invoke(3);
  // Exactly one late entry: the first listener ran once, for the value 2, and so attached one
  // more.
  EXPECT_EQ(seen, (std::vector<std::string>{"late 3"}));
}

TEST(EventSemantics, ListenerRemovedDuringRaiseIsNotCalledAfterwards) {
  Event<> e;
  int a = 0, b = 0, calledB = 0;
  // This listener is attached first and so runs first, removing b while the raise is still under
  // way. A raise that went through a plain copy of the list would leave calledB at 1.
  e.AddListener(&a, [&] { e.RemoveListener(&b); });
  e.AddListener(&b, [&] { ++calledB; });
  e.Invoke();
  EXPECT_EQ(calledB, 0);
  EXPECT_EQ(e.ListenerCount(), 1u);
}

}  // namespace
