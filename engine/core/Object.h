#pragma once
#include <memory>
#include <string>

namespace engine {

// Base of everything that can be destroyed: game objects and components.
// Each object owns a small shared handle that reads null once the object is
// destroyed, so Ref<T> can tell "the owner no longer exists" without owning it.
class Object {
 public:
  Object() : handle_(std::make_shared<Object*>(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *handle_ = nullptr; }

  const std::shared_ptr<Object*>& handle() const { return handle_; }
  // False once Destroy has been called (the object lives on to the end of the frame).
  bool isAlive() const { return !destroyPending_ && *handle_ != nullptr; }
  // Destroy has been called; the object goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 protected:
  friend class World;
  void Invalidate() { *handle_ = nullptr; }
  bool destroyPending_ = false;

 private:
  std::shared_ptr<Object*> handle_;
};

// A non-owning handle that reads null after its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (!handle_ || !*handle_) return nullptr;
    return static_cast<T*>(*handle_);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { handle_.reset(); }

 private:
  std::shared_ptr<Object*> handle_;
};

}  // namespace engine
