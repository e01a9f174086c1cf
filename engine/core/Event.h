#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A multicast event. Listeners attach with an owner (any address, usually the
// component) and detach by owner or by the id AddListener returned. Raising
// with no listener does nothing; a listener attached during a raise is not
// called by that raise, and one detached during a raise is not called after
// its removal.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  ListenerId AddListener(const void* owner, Handler handler) {
    auto l = std::make_shared<Listener>(Listener{++nextId_, owner, std::move(handler), true});
    listeners_.push_back(l);
    return l->id;
  }
  ListenerId AddListener(Handler handler) { return AddListener(nullptr, std::move(handler)); }

  void RemoveListener(const void* owner) {
    Remove([owner](const Listener& l) { return l.owner == owner; });
  }
  void RemoveListenerById(ListenerId id) {
    Remove([id](const Listener& l) { return l.id == id; });
  }
  void RemoveAllListeners() {
    Remove([](const Listener&) { return true; });
  }

  size_t ListenerCount() const { return listeners_.size(); }
  bool HasListener(const void* owner) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [owner](const auto& l) { return l->owner == owner; });
  }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (const auto& l : snapshot) {
      if (l->alive) l->handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Listener {
    ListenerId id;
    const void* owner;
    Handler handler;
    bool alive;
  };

  template <class Pred>
  void Remove(Pred pred) {
    for (auto& l : listeners_) {
      if (pred(*l)) l->alive = false;
    }
    std::erase_if(listeners_, [](const auto& l) { return !l->alive; });
  }

  std::vector<std::shared_ptr<Listener>> listeners_;
  ListenerId nextId_ = 0;
};

}  // namespace engine
