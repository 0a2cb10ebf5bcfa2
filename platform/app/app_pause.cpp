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

void AppPause::pause() { change(background_, true); }
void AppPause::resume() { change(background_, false); }
void AppPause::pause_for_player() { change(by_player_, true); }
void AppPause::resume_for_player() { change(by_player_, false); }
void AppPause::cover() { change(covered_, true); }
void AppPause::uncover() { change(covered_, false); }
void AppPause::pause_until_tap() { change(until_tap_, true); }

void AppPause::tap() {
  // Both at once, so that one tap is heard as one resume.
  if (!until_tap_ && !by_player_) return;
  const bool was = paused(), was_shown = shown();
  until_tap_ = false;
  by_player_ = false;
  settle(was, was_shown);
}

void AppPause::release() {
  const bool was = paused(), was_shown = shown();
  background_ = by_player_ = covered_ = until_tap_ = false;
  settle(was, was_shown);
}

void AppPause::input(World& world) {
  if ((until_tap_ || by_player_) && world.input().pointer_pressed_this_frame()) tap();
}

void AppPause::change(bool& reason, bool on) {
  if (reason == on) return;
  const bool was = paused(), was_shown = shown();
  reason = on;
  settle(was, was_shown);
}

void AppPause::settle(bool was, bool was_shown) {
  if (paused() != was) {
    if (paused()) {
      saved_scale_ = world_.time().time_scale();
      world_.time().set_time_scale(0);
    } else {
      world_.time().set_time_scale(saved_scale_);
    }
  }
  if (paused() != was || shown() != was_shown) notify(paused());
}

void AppPause::notify(bool paused) {
  // A copy, so that a listener may add or remove listeners while it is heard.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(paused);
}

}  // namespace platform
