// Ordered signals: listeners bound to members of things that live in a scene, each at a written
// place in the order, so that a lower room can announce a moment and the rooms above it take
// their steps in turn without the lower one knowing them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

/// A signal whose listeners run in the order of their `Step` (an enum that names the places of a
/// sequence), those of one step in the order they connected. A listener whose target is gone is
/// skipped, never called, and forgotten at the next publish.
template <class Step, class... Args>
class OrderedSignal {
 public:
  /// Binds `method` of `target` (anything that owns a lifetime token) to its place `step`.
  template <class T>
  void connect(Step step, T& target, void (T::*method)(Args...)) {
    Listener l{step, std::weak_ptr<Lifetime>(target.lifetime()),
               [t = &target, method](Args... args) { (t->*method)(args...); }};
    // After every listener of the same or an earlier step: one step's listeners keep their order.
    const auto at = std::upper_bound(listeners_.begin(), listeners_.end(), step,
                                     [](Step s, const Listener& other) { return s < other.step; });
    listeners_.insert(at, std::move(l));
  }

  /// Calls every listener whose target still lives, once each, in step order. Listeners connected
  /// while it runs wait for the next publish.
  void publish(Args... args) {
    const std::vector<Listener> now = listeners_;
    for (const Listener& l : now)
      if (!l.life.expired()) l.call(args...);
    std::erase_if(listeners_, [](const Listener& l) { return l.life.expired(); });
  }

  /// The listeners whose targets still live.
  std::size_t size() const {
    return static_cast<std::size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.life.expired(); }));
  }

 private:
  struct Listener {
    Step step;
    std::weak_ptr<Lifetime> life;
    std::function<void(Args...)> call;
  };
  std::vector<Listener> listeners_;
};

}  // namespace platform
