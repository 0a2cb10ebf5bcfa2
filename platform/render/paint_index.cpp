#include "platform/render/paint_index.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/paint.h"

namespace platform::render {

namespace {

constexpr int kMaxCells = 64;  // along each axis

bool finite_box(Vec3 lo, Vec3 hi) {
  return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z) && std::isfinite(hi.x) &&
         std::isfinite(hi.y) && std::isfinite(hi.z);
}

// The cell of a coordinate along an axis of n cells. Never decreasing in v, so that two spans that
// overlap always land in cells that overlap, even when they lie off the grid and are clamped.
int cell_along(float v, float lo, float size, int n) {
  const float f = std::floor((v - lo) / size);
  if (!(f >= 0)) return 0;  // NaN as well
  if (f >= static_cast<float>(n - 1)) return n - 1;
  return static_cast<int>(f);
}

}  // namespace

void PaintIndex::add(PaintSurface& surface) {
  Entry e;
  e.surface = Handle<PaintSurface>(&surface);
  entries_.push_back(e);
  grid_made_ = false;
}

int PaintIndex::cell_x(float x) const { return cell_along(x, lo_x_, cell_w_, nx_); }
int PaintIndex::cell_z(float z) const { return cell_along(z, lo_z_, cell_d_, nz_); }

void PaintIndex::rebuild() {
  // The grid spans the active surfaces as they stand; whoever moves off it later is clamped in.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi = -lo;
  std::size_t active = 0;
  for (Entry& e : entries_) {
    e.placed = false;
    PaintSurface* s = e.surface.get();
    if (!s || !s->active()) continue;
    Vec3 a, b;
    s->world_bounds(a, b);
    if (!finite_box(a, b)) continue;
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    ++active;
  }
  const int n = std::clamp(static_cast<int>(std::sqrt(static_cast<float>(active))) + 1, 1, kMaxCells);
  nx_ = nz_ = n;
  lo_x_ = active ? lo.x : 0;
  lo_z_ = active ? lo.z : 0;
  cell_w_ = active ? std::max((hi.x - lo.x) / static_cast<float>(n), 1e-3f) : 1;
  cell_d_ = active ? std::max((hi.z - lo.z) / static_cast<float>(n), 1e-3f) : 1;
  cells_.assign(static_cast<std::size_t>(nx_) * nz_, std::vector<std::uint32_t>{});
  everywhere_.clear();
  for (std::uint32_t i = 0; i < entries_.size(); ++i)
    if (PaintSurface* s = entries_[i].surface.get(); s && s->active()) place(i);
  grid_made_ = true;
}

void PaintIndex::place(std::uint32_t slot) {
  Entry& e = entries_[slot];
  PaintSurface& s = *e.surface.get();
  Vec3 lo, hi;
  s.world_bounds(lo, hi);
  // Read after the bounds, which settle a pose still put off.
  e.version = s.transform().version();
  e.parent = s.object().parent();
  e.kind = s.mesh_kind();
  e.placed = true;
  e.lo = lo;
  e.hi = hi;
  e.everywhere = !finite_box(lo, hi);
  if (e.everywhere) {
    everywhere_.push_back(slot);
    return;
  }
  e.x0 = cell_x(lo.x);
  e.x1 = cell_x(hi.x);
  e.z0 = cell_z(lo.z);
  e.z1 = cell_z(hi.z);
  for (int z = e.z0; z <= e.z1; ++z)
    for (int x = e.x0; x <= e.x1; ++x) cells_[static_cast<std::size_t>(z) * nx_ + x].push_back(slot);
}

void PaintIndex::unplace(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.placed) return;
  e.placed = false;
  if (e.everywhere) {
    std::erase(everywhere_, slot);
    return;
  }
  for (int z = e.z0; z <= e.z1; ++z)
    for (int x = e.x0; x <= e.x1; ++x) std::erase(cells_[static_cast<std::size_t>(z) * nx_ + x], slot);
}

void PaintIndex::refresh(World& world) {
  if (grid_made_ && !stale_ && world.moves() == moves_seen_ && world.time().frame() == frame_seen_) return;
  // A surface gone shifts the slots of those after it, so the grid is made again.
  const std::size_t before = entries_.size();
  std::erase_if(entries_, [](const Entry& e) { return !e.surface; });
  if (!grid_made_ || entries_.size() != before) {
    rebuild();
  } else {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      PaintSurface* s = e.surface.get();
      // A hidden surface is not asked, as before; it is looked at again when shown (touch()).
      if (!s->active()) continue;
      if (e.placed && e.version == s->transform().version() && e.parent == s->object().parent() &&
          e.kind == s->mesh_kind())
        continue;
      unplace(i);
      place(i);
    }
  }
  stale_ = false;
  // Read last: the looks above may settle poses, each a move already taken in.
  moves_seen_ = world.moves();
  frame_seen_ = world.time().frame();
}

void PaintIndex::query(World& world, Vec3 lo, Vec3 hi, std::vector<PaintSurface*>& out) {
  out.clear();
  ++queries_;
  refresh(world);
  scratch_.clear();
  const std::uint64_t q = queries_;
  auto take = [&](std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.seen == q) return;  // a surface over several cells
    e.seen = q;
    // The test a surface's own stamp makes first, on the same bounds (kept current above), so
    // that only surfaces it would let through are asked. Bounds that are not finite pass, as there.
    if (hi.x < e.lo.x || lo.x > e.hi.x || hi.y < e.lo.y || lo.y > e.hi.y || hi.z < e.lo.z || lo.z > e.hi.z) return;
    scratch_.push_back(slot);
  };
  if (!cells_.empty()) {
    const int x0 = cell_x(lo.x), x1 = cell_x(hi.x), z0 = cell_z(lo.z), z1 = cell_z(hi.z);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        for (std::uint32_t slot : cells_[static_cast<std::size_t>(z) * nx_ + x]) take(slot);
  }
  for (std::uint32_t slot : everywhere_) take(slot);
  std::sort(scratch_.begin(), scratch_.end());
  for (std::uint32_t slot : scratch_)
    if (PaintSurface* s = entries_[slot].surface.get(); s && s->active()) out.push_back(s);
  found_ += out.size();
}

}  // namespace platform::render
