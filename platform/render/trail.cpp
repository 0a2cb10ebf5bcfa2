#include "platform/render/trail.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/render/render_system.h"

namespace platform::render {

void Trail::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, copies);
  TILEFALL_FIELD(v, seconds);
  TILEFALL_FIELD(v, end_scale);
}

void Trail::on_shown() { count_ = 0; }

void Trail::sample(double now) {
  const Vec3 at = transform().position();
  // A frame that took no game time (a pause) moves the newest sample instead of adding one, so
  // that no two samples share a time.
  if (count_ > 0 && now <= samples_[static_cast<std::size_t>(newest_)].time) {
    samples_[static_cast<std::size_t>(newest_)].position = at;
    return;
  }
  newest_ = (newest_ + 1) % kSamples;
  samples_[static_cast<std::size_t>(newest_)] = {at, now};
  count_ = std::min(count_ + 1, kSamples);
}

int Trail::copy_count() const { return std::clamp(copies, 0, kMaxCopies); }

std::optional<Vec3> Trail::copy_position(int index) const {
  const int n = copy_count();
  if (index < 1 || index > n || count_ < 2 || seconds <= 0) return std::nullopt;
  auto at = [this](int back) -> const Sample& {
    return samples_[static_cast<std::size_t>((newest_ - back + kSamples) % kSamples)];
  };
  const Sample& head = at(0);
  const double when = head.time - static_cast<double>(seconds) * index / n;
  for (int k = 0; k + 1 < count_; ++k) {
    const Sample& later = at(k);
    const Sample& earlier = at(k + 1);
    if (earlier.time > when) continue;
    const auto f = static_cast<float>((when - earlier.time) / (later.time - earlier.time));
    const Vec3 p = lerp(earlier.position, later.position, f);
    // A copy where the object stands now would only hide inside it.
    if ((p - head.position).length() < 1e-4f) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

float Trail::copy_scale(int index) const {
  const int n = copy_count();
  return n > 0 ? lerp(1.0f, std::max(0.0f, end_scale), static_cast<float>(index) / static_cast<float>(n)) : 1.0f;
}

void Trail::add_copies(const DrawItem& item, std::vector<DrawItem>& items) const {
  const int n = copy_count();
  for (int i = 1; i <= n; ++i) {
    const std::optional<Vec3> p = copy_position(i);
    if (!p) continue;
    DrawItem copy = item;
    // The object's own turn and size, shrunk, moved to where the copy stands.
    const float s = copy_scale(i);
    for (int axis = 0; axis < 3; ++axis)
      for (int r = 0; r < 3; ++r) copy.model.m[axis * 4 + r] *= s;
    copy.model.m[12] = p->x;
    copy.model.m[13] = p->y;
    copy.model.m[14] = p->z;
    copy.color.a *= 1 - static_cast<float>(i) / static_cast<float>(n + 1);
    // Copies are plain colour: the object's paint, if any, stays on the object.
    copy.paint_texture = -1;
    copy.paint_from_version = copy.paint_to_version = 0;
    copy.paint_first_row = 0;
    copy.paint_last_row = -1;
    items.push_back(copy);
  }
}

}  // namespace platform::render
