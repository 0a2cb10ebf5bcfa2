#include "platform/app/app_pause.h"

#include "platform/core/world.h"

namespace platform {

int AppPause::add_listener(std::function<void(bool paused)> listener) {
  listeners_.emplace_back(next_listener_, std::move(listener));
  return next_listener_++;
}

void AppPause::remove_listener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void AppPause::pause() {
  if (paused_) return;
  paused_ = true;
  saved_scale_ = world_.time().time_scale();
  world_.time().set_time_scale(0);
  notify(true);
}

void AppPause::resume() {
  if (!paused_) return;
  paused_ = false;
  world_.time().set_time_scale(saved_scale_);
  notify(false);
}

void AppPause::notify(bool paused) {
  // A copy, so that a listener may add or remove listeners while it is heard.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(paused);
}

}  // namespace platform
