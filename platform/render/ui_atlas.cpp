#include "platform/render/ui_atlas.h"

#include <algorithm>

namespace platform::render {

namespace {
constexpr std::size_t kBigLayerBytes = 1u << 20;
constexpr int kSmallestSide = 64;  // smaller images share these layers rather than make arrays of their own

// The power of two at or above `side`, at least the smallest side. A side short of its power of two
// leaves at least one texel beyond it for the copied edge.
int layer_side(int side) {
  int s = kSmallestSide;
  while (s < side) s *= 2;
  return s;
}
}  // namespace

UiAtlas::UiAtlas(Limits limits) : limits_(limits) {
  limits_.max_side = std::max(kSmallestSide, limits_.max_side);
  limits_.max_layers = std::max(1, limits_.max_layers);
}

UiAtlas::Size UiAtlas::layer_size(int width, int height) const {
  if (width <= 0 || height <= 0 || width > limits_.max_side || height > limits_.max_side) return {};
  return {layer_side(width), layer_side(height)};
}

void UiAtlas::begin_frame() { ++frame_; }

void UiAtlas::clear() {
  arrays_.clear();
  entries_.clear();
}

int UiAtlas::array_for(Size size) {
  for (std::size_t i = 0; i < arrays_.size(); ++i)
    if (arrays_[i].width == size.width && arrays_[i].height == size.height) return static_cast<int>(i);
  UiAtlasArray a;
  a.width = size.width;
  a.height = size.height;
  const std::size_t layer_bytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
  const std::size_t by_bytes = std::max<std::size_t>(1, limits_.max_array_bytes / layer_bytes);
  a.limit = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(limits_.max_layers), by_bytes));
  arrays_.push_back(std::move(a));
  return static_cast<int>(arrays_.size()) - 1;
}

int UiAtlas::free_layer(UiAtlasArray& a, bool& grown) {
  for (std::size_t l = 0; l < a.owner.size(); ++l)
    if (a.owner[l] < 0) return static_cast<int>(l);
  if (a.capacity < a.limit) {
    const int first_new = a.capacity;
    // Small layers double, so that they are made again seldom; big ones (a page of glyphs is 4 MB)
    // come one at a time, so that no storage waits unused.
    const bool big = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 4 >= kBigLayerBytes;
    a.capacity = std::min(a.limit, big ? a.capacity + 1 : std::max(1, a.capacity * 2));
    a.owner.resize(static_cast<std::size_t>(a.capacity), -1);
    a.last_used.resize(static_cast<std::size_t>(a.capacity), 0);
    grown = true;
    return first_new;
  }
  // Full: the layer asked for longest ago, unless every layer is in use this frame.
  int oldest = -1;
  for (std::size_t l = 0; l < a.owner.size(); ++l)
    if (a.last_used[l] < frame_ && (oldest < 0 || a.last_used[l] < a.last_used[static_cast<std::size_t>(oldest)]))
      oldest = static_cast<int>(l);
  if (oldest < 0) return -1;
  entries_.erase(a.owner[static_cast<std::size_t>(oldest)]);
  a.owner[static_cast<std::size_t>(oldest)] = -1;
  ++evictions_;
  return oldest;
}

void UiAtlas::let_go(int id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  UiAtlasArray& a = arrays_[static_cast<std::size_t>(it->second.array)];
  a.owner[static_cast<std::size_t>(it->second.layer)] = -1;
  a.last_used[static_cast<std::size_t>(it->second.layer)] = 0;
  entries_.erase(it);
}

UiAtlasSlot UiAtlas::place(int id, int width, int height, std::uint64_t version) {
  auto it = entries_.find(id);
  if (it != entries_.end() && (it->second.width != width || it->second.height != height)) {
    let_go(id);  // resized: it may belong to another array now
    it = entries_.end();
  }
  if (it != entries_.end()) {
    Entry& e = it->second;
    arrays_[static_cast<std::size_t>(e.array)].last_used[static_cast<std::size_t>(e.layer)] = frame_;
    const bool upload = e.version != version;
    e.version = version;
    return {e.array, e.layer, upload, false};
  }
  const Size size = layer_size(width, height);
  if (size.width == 0) {
    ++left_out_;
    return {};
  }
  const int array = array_for(size);
  UiAtlasArray& a = arrays_[static_cast<std::size_t>(array)];
  bool grown = false;
  const int layer = free_layer(a, grown);
  if (layer < 0) {
    ++left_out_;
    return {};
  }
  a.owner[static_cast<std::size_t>(layer)] = id;
  a.last_used[static_cast<std::size_t>(layer)] = frame_;
  entries_[id] = {array, layer, width, height, version};
  return {array, layer, true, grown};
}

}  // namespace platform::render
