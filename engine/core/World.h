#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

// A template for copies made at run time: builds the components and children
// of a fresh root object. Awake runs only once the whole copy is built.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
};

using SceneBuilder = std::function<void(World&)>;

// Everything of one running game: its objects, scenes, routines and time.
// Making a World resets all class-wide state; there is one current World.
//
// Frame order (Frame / StepTo):
//   Start of components not yet started
//   → FixedUpdate steps (0.02 s each, as many as game time needs) and physics
//   → stage hooks before Update (the UI's pointer events, so a button's
//     onClick runs in the frame of the release) → Update
//   → finished web requests, stage hooks, posted main-loop work and task
//     timers, routines due
//   → LateUpdate → OnGUI (twice: layout and repaint) → drawing
//   → end-of-frame waits → deferred Destroy → pending scene load
//     (the new scene's Awake/OnEnable run here; its Start next frame)
//   → input flags of the frame cleared
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* current();

  // Objects
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Destroys at the end of the frame: OnDisable, OnDestroy, then gone.
  void Destroy(Object* target);
  void Destroy(GameObject* go) { Destroy(static_cast<Object*>(go)); }
  void DontDestroyOnLoad(GameObject* go);

  // Active objects only (as on the phones), by name or a path "Parent/Child".
  GameObject* Find(std::string_view name) const;
  GameObject* FindIncludingInactive(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : objects_) {
      if (go->destroyPending_ || (!includeInactive && !go->activeInHierarchy())) continue;
      if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
      if (go->destroyPending_ || (!includeInactive && !go->activeInHierarchy())) continue;
      for (auto* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;

  // Scenes
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  static bool HasScene(const std::string& name);
  static std::vector<std::string> SceneNames();
  // Replaces the current scene at the end of this frame. False for an
  // unknown scene (logged; nothing changes).
  bool LoadScene(const std::string& name);
  // Loads a scene at once (start-up, tests).
  bool LoadSceneNow(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  // Raised after a scene has been built and woken.
  Event<const std::string&> sceneLoaded;

  // Frames
  void Frame(double deltaTime);
  // Runs one frame that ends at game time t (manual clock).
  void StepTo(double t);
  // Hooks of other engine parts run at set stages of every frame.
  enum class Stage { FixedStep, BeforeUpdate, AfterUpdate, Draw, EndOfFrame };
  void AddStageHook(Stage stage, std::function<void(World&)> hook);

  // Time of this world.
  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  double fixedTime() const { return fixedTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(double dt) { fixedDeltaTime_ = dt; }
  unsigned long long frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  RoutineScheduler& routines() { return *routines_; }

  // While a scene or template is being built, Awake/OnEnable wait until the
  // build is complete.
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();

   private:
    World& world_;
  };

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void Activate(GameObject* go);           // after becoming active in hierarchy
  void Deactivate(GameObject* go);         // after becoming inactive in hierarchy
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void WakeComponent(Component* c);
  void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
  void ProcessDestroys();
  void DoLoadScene(const std::string& name);
  // Every live component, or (with a hook bit) those whose class overrides it.
  template <class Fn>
  void ForEachLive(Fn&& fn, unsigned hook = 0);  // defined in World.cpp, its only user
  void RebuildLive();
  void RunStage(Stage stage);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::shared_ptr<Object*>> destroyQueue_;  // handles: read null once gone
  std::vector<GameObject*> buildPending_;
  int buildDepth_ = 0;
  std::string activeScene_;
  std::string pendingScene_;
  double time_ = 0;
  double deltaTime_ = 0;
  double fixedTime_ = 0;
  double fixedDeltaTime_ = 0.02;
  unsigned long long frameCount_ = 0;
  unsigned long long serial_ = 0;
  bool inFixedStep_ = false;
  // Bumped whenever an object or component may have been switched on or off,
  // added, woken or marked for destruction; deletionEpoch_ when objects were
  // deleted (a scene load). activeInHierarchy and the list of live
  // components are worked out again only after a change, not for every hook.
  unsigned long long activationEpoch_ = 0;
  unsigned long long deletionEpoch_ = 0;
  std::shared_ptr<const std::vector<Component*>> live_;
  // live_ cut by hook: [0] FixedUpdate, [1] Update, [2] LateUpdate, [3] OnGUI.
  std::shared_ptr<const std::vector<Component*>> liveByHook_[4];
  unsigned long long liveBuiltAt_ = ~0ull;
  std::unique_ptr<RoutineScheduler> routines_;
  std::map<Stage, std::vector<std::function<void(World&)>>> hooks_;
  Event<bool>::ListenerId focusListener_ = 0;
};

}  // namespace engine
