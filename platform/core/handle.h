// Weak handles to scene objects and components.
//
// Everything that lives in a scene owns a lifetime token. A handle keeps a weak reference to that
// token beside a plain pointer, so once the thing is gone the handle reads as none instead of
// dangling. Handles are the only way one component should keep hold of another.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

/// The token whose expiry tells every handle that its target is gone.
struct Lifetime {};
using LifetimeToken = std::shared_ptr<Lifetime>;

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  /// Takes a handle to `target`, which must expose `lifetime()`; a null pointer gives none.
  Handle(T* target) : ptr_(target) {
    if (target) life_ = target->lifetime();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

  /// The target, or null once it is gone.
  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when it was given a target that is gone since; a handle never given one is not expired.
  bool expired() const { return ptr_ && life_.expired(); }
  void reset() { life_.reset(); ptr_ = nullptr; }

  /// Same target, alive or not.
  template <class U>
  bool operator==(const Handle<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <class U>
  friend class Handle;
  std::weak_ptr<Lifetime> life_;
  T* ptr_ = nullptr;
};

/// A handle of a more derived type, or none when the target is of another type or gone.
template <class T, class U>
Handle<T> handle_cast(const Handle<U>& h) {
  return Handle<T>(dynamic_cast<T*>(h.get()));
}

}  // namespace platform
