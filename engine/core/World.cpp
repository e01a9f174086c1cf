/*
 * Owns the game objects and drives their lives: creation, waking, frame callbacks, scene changes
 * and destruction. StepTo runs one frame in a fixed order and reaches components through
 * ForEachLive, whose cached lists are rebuilt once activationEpoch_ has moved; code that changes
 * what is active or alive must advance that counter. BuildScope holds back Awake and OnEnable
 * until a prefab or scene is assembled. Destroy only marks and queues, and ProcessDestroys later
 * runs the callbacks and frees the memory, normally at the end of the frame but at once in
 * LoadSceneNow.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Task.h"
#include "engine/web/WebSystem.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Stored as an object's scene name, this exempts its whole tree from the teardown in DoLoadScene.
constexpr const char* kKeptScene = "DontDestroyOnLoad";

std::map<std::string, SceneBuilder>& Scenes() {
  static std::map<std::string, SceneBuilder> scenes;
  return scenes;
}
}  // namespace

// Calls fn on each live component in list order. If hook is one of the four hook bits, only
// components that declare that hook are visited; any other value uses the full list.
template <class Fn>
void World::ForEachLive(Fn&& fn, unsigned hook) {
  if (liveBuiltAt_ != activationEpoch_ || !live_) RebuildLive();
  // Objects and components that come to life during the pass wait for the
  // next one; those that go are skipped from the moment they go. While
  // nothing changes, every entry of the list is known to be live.
  auto live = live_;
  for (int k = 0; k < 4; ++k) {
    if (hook == (1u << k)) live = liveByHook_[k];
  }
  // These two counters tell the loop whether fn changed anything. While activationEpoch_ stands
  // still, the checks for each entry can be skipped.
  const auto built = liveBuiltAt_;
  const auto deletion = deletionEpoch_;
  for (Component* c : *live) {
    if (activationEpoch_ != built) {
      if (deletionEpoch_ != deletion) break;  // objects were deleted: c may be gone
      GameObject* go = c->gameObject_;
      if (!c->enabled_ || c->destroyPending_ || !c->awoken_ || go->destroyPending_ || !go->activeInHierarchy())
        continue;
    }
    fn(*c);
  }
}

World::World() : routines_(std::make_unique<RoutineScheduler>()) {
  ResetAllStatics();
  g_current = this;
  focusListener_ = Application::focusChanged().AddListener(
      this, [this](bool focused) { ForEachLive([focused](Component& c) { c.OnApplicationFocus(focused); }); });
}

World::~World() {
  // The listener captures this, so it must be gone before the World is.
  Application::focusChanged().RemoveListenerById(focusListener_);
  // Let every component detach its listeners from class-wide events.
  for (const auto& go : objects_) {
    // Roots are enough, since Destroy marks the whole subtree.
    if (!go->transform()->parent()) Destroy(go.get());
  }
  // Runs while the routine scheduler and World::current() still exist, because OnDisable and
  // OnDestroy handlers may use them.
  ProcessDestroys();
  routines_->StopEverything();
  TaskFrames::DestroyAll();
  MainLoop::Clear();
  // Also frees objects that OnDestroy handlers created during the teardown.
  objects_.clear();
  // A newer World may already have taken the place; it must stay current.
  if (g_current == this) g_current = nullptr;
}

World* World::current() { return g_current; }

// ---- objects ------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = go.get();
  raw->serial_ = ++serial_;
  raw->scene_ = activeScene_;
  objects_.push_back(std::move(go));
  // Every object made inside a scope is listed, nested ones too, and woken when the outermost
  // scope ends.
  if (buildDepth_ > 0) buildPending_.push_back(raw);
  if (parent) {
    // Linked directly instead of through SetParent: a new object has no earlier world pose to keep
    // and no components to wake yet.
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
  }
  ++activationEpoch_;
  return raw;
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
  GameObject* go;
  {
    BuildScope scope(*this);
    go = CreateGameObject(prefab.name, parent);
    if (prefab.build) prefab.build(*go);
  }
  return go;
}

GameObject* World::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  GameObject* go;
  {
    BuildScope scope(*this);
    go = CreateGameObject(prefab.name, parent);
    if (prefab.build) prefab.build(*go);
    // Set inside the scope, so Awake already sees the final pose.
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
  }
  return go;
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }

// Only the outermost scope wakes objects. If a prefab's build instantiates another prefab, the
// depth goes 1, 2, 1, 0 and both wake at 0, when the whole hierarchy stands.
World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ > 0) return;
  // Moved out first, because an Awake may instantiate a prefab and so fill and drain buildPending_
  // again.
  auto pending = std::move(world_.buildPending_);
  world_.buildPending_.clear();
  for (GameObject* go : pending) {
    Ref<GameObject> ref(go);
    if (!ref || go->destroyPending_ || !go->activeInHierarchy()) continue;
    // Goes by index and rereads the size, since Awake may add components and reallocate the
    // vector.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (!go->activeInHierarchy() || go->destroyPending_) break;
      world_.WakeComponent(c);
    }
  }
}

bool IsBuilding(const std::vector<GameObject*>& pending, const GameObject* go) {
  return std::find(pending.begin(), pending.end(), go) != pending.end();
}

// Runs Awake once in a component's life, then OnEnable if it is enabled. Awake does not depend on
// enabled_, so a disabled component on an active object still gets it.
void World::WakeComponent(Component* c) {
  GameObject* go = c->gameObject_;
  // Only objects created in the open scope wait; an older object's component can wake while a
  // build is running.
  if (buildDepth_ > 0 && IsBuilding(buildPending_, go)) return;
  if (c->destroyPending_ || go->destroyPending_ || !go->activeInHierarchy()) return;
  if (!c->awoken_) {
    // Set before the call, so an Awake that leads back here does not run twice. The epoch moves
    // because the component now belongs in the live lists.
    c->awoken_ = true;
    ++activationEpoch_;
    c->Awake();
  }
  // Everything is tested again because Awake may have disabled, deactivated or destroyed its own
  // object.
  if (c->enabled_ && !c->enableCalled_ && !c->destroyPending_ && !go->destroyPending_ && go->activeInHierarchy()) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
}

// enableCalled_ pairs the callbacks: OnEnable cannot run twice without an OnDisable between.
// Whether the component is awake and its object active is for the caller to check.
void World::EnableComponent(Component* c) {
  if (c->enableCalled_) return;
  c->enableCalled_ = true;
  c->OnEnable();
}

void World::DisableComponent(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->OnDisable();
}

// Lists parents before their children, which sets the order of the activation and destruction
// callbacks.
void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform_->children_) CollectSubtree(child->gameObject(), out);
}

void World::Activate(GameObject* root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // Callbacks may delete or re-parent objects in the subtree, so the walk uses a snapshot of
  // references that turn null on deletion.
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (auto& ref : refs) {
    GameObject* go = ref.get();
    // A child switched off by its own flag stays inactive under an active parent and is passed
    // over.
    if (!go || !go->activeInHierarchy()) continue;
    for (size_t i = 0; i < go->components_.size(); ++i) WakeComponent(go->components_[i].get());
  }
}

void World::Deactivate(GameObject* root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (auto& ref : refs) {
    GameObject* go = ref.get();
    if (!go || go->activeInHierarchy()) continue;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      // Coroutines end when their object is deactivated; DisableComponent alone does not stop
      // them.
      if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) routines_->StopAll(mb);
      DisableComponent(c);
    }
  }
}

void World::Destroy(Object* target) {
  if (!target || target->destroyPending_ || !*target->handle()) return;
  ++activationEpoch_;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    // Marking the whole subtree now hides it from searches and passes at once, though only the
    // root is queued.
    for (GameObject* g : subtree) g->destroyPending_ = true;
    destroyQueue_.push_back(go->handle());
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("A Transform cannot be destroyed on its own; destroy its game object");
      return;
    }
    c->destroyPending_ = true;
    destroyQueue_.push_back(c->handle());
  }
}

void World::ProcessDestroys() {
  // Handlers may destroy further objects; those land in the emptied queue and are handled before
  // this returns.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const auto& handle : queue) {
      Object* target = *handle;
      // The target can be gone already, for example a component queued before the object that
      // owned it.
      if (!target) continue;
      if (auto* c = dynamic_cast<Component*>(target)) {
        GameObject* go = c->gameObject_;
        if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) routines_->StopAll(mb);
        DisableComponent(c);
        // A component that never had Awake gets no OnDestroy either.
        if (c->awoken_) c->OnDestroy();
        auto it =
            std::find_if(go->components_.begin(), go->components_.end(), [c](const auto& p) { return p.get() == c; });
        if (it != go->components_.end()) go->components_.erase(it);
        continue;
      }
      auto* root = static_cast<GameObject*>(target);
      std::vector<GameObject*> subtree;
      CollectSubtree(root, subtree);
      // OnDisable runs across the whole subtree before the first OnDestroy, so no component is
      // torn down while another in the tree is still enabled.
      for (GameObject* go : subtree) {
        for (auto& c : go->components_) {
          if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) routines_->StopAll(mb);
          DisableComponent(c.get());
        }
      }
      for (GameObject* go : subtree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
          Component* c = go->components_[i].get();
          if (c->awoken_) c->OnDestroy();
        }
      }
      // The parent may survive, and its children_ must not keep a pointer to freed memory.
      if (root->transform_->parent_) std::erase(root->transform_->parent_->children_, root->transform_);
      root->transform_->parent_ = nullptr;
      ++activationEpoch_;
      for (GameObject* go : subtree) {
        // References turn null from here on. This must precede the erase below, which picks its
        // objects by their null handles.
        go->Invalidate();
        for (auto& c : go->components_) c->Invalidate();
      }
      std::erase_if(objects_, [](const auto& p) { return !*p->handle(); });
      // Makes a ForEachLive pass that is under way stop instead of reading freed components.
      ++deletionEpoch_;
    }
  }
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // Scene teardown looks only at roots, so keeping a child means keeping its whole tree.
  GameObject* root = go->transform_->root()->gameObject();
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* g : subtree) g->scene_ = kKeptScene;
}

GameObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (const auto& go : objects_) {
      // The first part of a path must name an active root, while a plain name matches at any
      // depth. If the rest of the path fails under one root, the next root of that name is tried.
      if (go->transform_->parent_ || go->destroyPending_ || go->name != head || !go->activeInHierarchy()) continue;
      Transform* t = go->transform_->Find(name.substr(slash + 1));
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (const auto& go : objects_) {
    if (!go->destroyPending_ && go->name == name && go->activeInHierarchy()) return go.get();
  }
  return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view name) const {
  for (const auto& go : objects_) {
    if (!go->destroyPending_ && go->name == name) return go.get();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& go : objects_) {
    if (!go->destroyPending_ && go->tag == tag && go->activeInHierarchy()) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_) {
    if (!go->transform_->parent_ && !go->destroyPending_) out.push_back(go.get());
  }
  return out;
}

// ---- scenes -------------------------------------------------------------

void World::RegisterScene(const std::string& name, SceneBuilder builder) { Scenes()[name] = std::move(builder); }
bool World::HasScene(const std::string& name) { return Scenes().count(name) > 0; }
std::vector<std::string> World::SceneNames() {
  std::vector<std::string> out;
  for (const auto& [name, b] : Scenes()) out.push_back(name);
  return out;
}

bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  // Takes effect at the end of the frame; a second request before then replaces this one.
  pendingScene_ = name;
  return true;
}

bool World::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  // Destroys the old scene's objects before returning, possibly the caller's own, so pointers into
  // that scene must not be used afterwards.
  DoLoadScene(name);
  return true;
}

void World::DoLoadScene(const std::string& name) {
  for (const auto& go : objects_) {
    // Destroy only marks and queues, so objects_ can be iterated here; the removal comes with
    // ProcessDestroys.
    if (!go->transform_->parent_ && go->scene_ != kKeptScene) Destroy(go.get());
  }
  ProcessDestroys();
  // Set after the old scene's last callbacks and before the builder runs, because CreateGameObject
  // stamps new objects with it.
  activeScene_ = name;
  // A copy, so a builder that registers its own scene name again does not replace the function
  // while it runs.
  auto builder = Scenes()[name];
  {
    BuildScope scope(*this);
    builder(*this);
  }
  // The scope has closed, so listeners find the scene's active objects awake, but Start has not
  // run yet.
  sceneLoaded.Invoke(name);
}

// ---- frames -------------------------------------------------------------

void World::AddStageHook(Stage stage, std::function<void(World&)> hook) { hooks_[stage].push_back(std::move(hook)); }

void World::RunStage(Stage stage) {
  auto it = hooks_.find(stage);
  if (it == hooks_.end()) return;
  // Copied so that a hook may add others; those first run the next time the stage comes up.
  auto hooks = it->second;
  for (auto& h : hooks) h(*this);
}

// Fills new vectors instead of clearing the old ones, because a pass under way may still hold
// them. Order follows object creation, then component order, and so fixes the callback order.
void World::RebuildLive() {
  auto live = std::make_shared<std::vector<Component*>>();
  live->reserve(live_ ? live_->size() : 64);
  std::shared_ptr<std::vector<Component*>> byHook[4];
  for (auto& list : byHook) list = std::make_shared<std::vector<Component*>>();
  for (const auto& go : objects_) {
    if (go->destroyPending_ || !go->activeInHierarchy()) continue;
    // The transform (always first) has no hooks.
    for (size_t k = 1; k < go->components_.size(); ++k) {
      Component* c = go->components_[k].get();
      if (!c->enabled_ || c->destroyPending_ || !c->awoken_) continue;
      live->push_back(c);
      for (int hook = 0; hook < 4; ++hook) {
        // A component with several hook bits goes into several lists, and one with none appears
        // only in the full list.
        if (c->hooks_ & (1u << hook)) byHook[hook]->push_back(c);
      }
    }
  }
  for (int hook = 0; hook < 4; ++hook) liveByHook_[hook] = std::move(byHook[hook]);
  live_ = std::move(live);
  liveBuiltAt_ = activationEpoch_;
}

void World::Frame(double dt) { StepTo(time_ + dt); }

void World::StepTo(double t) {
  // A t earlier than the current time gives a delta of zero, not a negative one.
  deltaTime_ = std::max(0.0, t - time_);
  time_ = t;
  ++frameCount_;

  // Start
  ForEachLive([](Component& c) {
    // Components that wake during this pass get Start next frame; the started_ tests below keep
    // their update callbacks waiting until then.
    if (!c.started_) {
      c.started_ = true;
      c.Start();
    }
  });

  // Fixed steps
  while (fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9) {
    // With a 0.02 step and a frame reaching 0.05, steps run at 0.02 and 0.04 and the remaining
    // 0.01 carries over. The small tolerance keeps rounding from delaying a step that falls
    // exactly on the frame's time.
    fixedTime_ += fixedDeltaTime_;
    // While set, Time::deltaTime() returns the fixed step, for stage hooks and fixed-update
    // coroutines as well.
    inFixedStep_ = true;
    ForEachLive(
        [](Component& c) {
          if (c.started_) c.FixedUpdate();
        },
        Component::kFixedUpdate);
    RunStage(Stage::FixedStep);
    routines_->RunFixedUpdate();
    inFixedStep_ = false;
  }

  RunStage(Stage::BeforeUpdate);
  ForEachLive(
      [](Component& c) {
        if (c.started_) c.Update();
      },
      Component::kUpdate);

  // Web polling, posted work, timers and coroutines run between Update and LateUpdate, so
  // LateUpdate can react to them in the same frame.
  WebSystem::Poll();
  RunStage(Stage::AfterUpdate);
  MainLoop::RunPosted();
  TaskTimers::RunDue();
  routines_->RunDue();

  ForEachLive(
      [](Component& c) {
        if (c.started_) c.LateUpdate();
      },
      Component::kLateUpdate);
  // OnGUI is called twice per frame, so its code must not count on a single call.
  for (int pass = 0; pass < 2; ++pass) {
    ForEachLive(
        [](Component& c) {
          if (c.started_) c.OnGUI();
        },
        Component::kOnGUI);
  }
  RunStage(Stage::Draw);
  routines_->RunEndOfFrame();
  RunStage(Stage::EndOfFrame);
  // Comes after the last callbacks, so objects destroyed during the frame stay in memory until
  // here.
  ProcessDestroys();
  if (!pendingScene_.empty()) {
    std::string next = std::move(pendingScene_);
    // Cleared before loading, so a LoadScene call made while the new scene wakes is kept for the
    // next frame.
    pendingScene_.clear();
    DoLoadScene(next);
  }
  Input::EndFrame();
}

}  // namespace engine
