#include "platform/app/app_pause.h"

#include "platform/core/world.h"

namespace platform {

void AppPause::pause() {
  if (paused_) return;
  paused_ = true;
  saved_scale_ = world_.time().time_scale();
  world_.time().set_time_scale(0);
  for (auto& l : listeners_) l(true);
}

void AppPause::resume() {
  if (!paused_) return;
  paused_ = false;
  world_.time().set_time_scale(saved_scale_);
  for (auto& l : listeners_) l(false);
}

}  // namespace platform
