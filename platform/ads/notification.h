// Notifications of the ad services and the connections that keep a handler attached to one.
//
// A handler stays attached exactly as long as its Connection lives: whoever attaches it keeps the
// connection beside whatever the handler works on, so a handler whose owner is gone is detached
// with it and never called. Notifications are raised on the main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::ads {

/// Keeps one handler attached to one notification; resetting or destroying it detaches the handler.
class Connection {
 public:
  Connection() = default;
  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() = default;

  /// Detaches the handler; it is not called again, even by a notification being raised right now.
  void reset() { slot_.reset(); }
  /// True while the handler is attached.
  bool connected() const { return slot_ != nullptr; }

 private:
  template <class... Args>
  friend class Notification;
  explicit Connection(std::shared_ptr<void> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<void> slot_;
};

/// Something an ad service tells its callers; handlers attach with connect() and are called in the
/// order they attached.
template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;

  /// Attaches `handler` for as long as the returned connection is kept.
  [[nodiscard]] Connection connect(Handler handler) {
    auto slot = std::make_shared<Handler>(std::move(handler));
    slots_.push_back(slot);
    return Connection(slot);
  }

  /// Calls every attached handler. A handler may detach others, or destroy the notification's
  /// owner: the list is copied first and `this` is not touched after that.
  void raise(Args... args) {
    std::erase_if(slots_, [](const std::weak_ptr<Handler>& s) { return s.expired(); });
    const std::vector<std::weak_ptr<Handler>> now = slots_;
    for (const auto& weak : now)
      if (std::shared_ptr<Handler> handler = weak.lock()) (*handler)(args...);
  }

  /// How many handlers are attached.
  std::size_t attached() const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s.expired(); }));
  }

 private:
  std::vector<std::weak_ptr<Handler>> slots_;
};

}  // namespace platform::ads
