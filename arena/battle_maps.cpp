#include "arena/battle_maps.h"

#include <algorithm>

#include "arena/tile_walker.h"
#include "battle/in_game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_surface.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

namespace {

template <class T>
void RemoveFirst(std::vector<platform::Handle<T>>& list, const T* item) {
  auto it = std::find_if(list.begin(), list.end(), [&](const platform::Handle<T>& h) { return h.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

void BattleMaps::on_created() {
  HandOutTiles();
  if (RealMap) navMeshSurface = platform::Handle<platform::NavSurface>(RealMap->object().get<platform::NavSurface>());
  RebuildNavigation();
  GetItemBox();
}

void BattleMaps::HandOutTiles() {
  InGameManager* battle = InGameManager::instance.in(world());
  if (!battle) {
    platform::log_warning("BattleMaps: no battle state registered; the bots get no tiles");
    return;
  }
  for (std::size_t i = 1; i < battle->Targets.size(); ++i) {
    platform::Transform* entry = battle->Targets[i].get();
    if (!entry) continue;
    if (auto* bot = entry->object().get<TileWalker>()) bot->TileList() = Maps;  // each bot its own copy
  }
}

void BattleMaps::GetItemBox() {
  if (spawning_) return;
  spawning_ = true;
  start_routine(GetItemCoroutine());
}

void BattleMaps::on_hidden() { spawning_ = false; }

platform::Routine BattleMaps::GetItemCoroutine() {
  for (;;) {
    // Read at every wait, so that a change shows at the next box; std::max also takes a NaN to
    // the lower bound.
    const float shortest = std::max(0.0f, ItemWaitMin);
    co_await platform::wait_seconds{world().random().range(shortest, std::max(shortest, ItemWaitMax))};
    // Once the battle is decided nobody collects boxes: the victory or defeat screen can stay up
    // for as long as the player likes, and boxes would pile up under it without end.
    if (const InGameManager* battle = InGameManager::instance.in(world()); battle && battle->IsDecided()) {
      spawning_ = false;
      co_return;
    }
    // Tiles leave `Maps` before they go; a tile removed by other means is skipped too.
    std::erase_if(Maps, [](const platform::Handle<platform::Transform>& t) { return !t; });
    if (Maps.empty()) continue;  // nothing left to drop a box on: skip this cycle
    const platform::Vec3 p = Maps[world().random().range(0, static_cast<int>(Maps.size()))]->position();
    world().spawn(BoxObject, {p.x, 5, p.z}, platform::Quat::identity());
  }
}

void BattleMaps::GetMapSizeDown() {
  InGameManager* battle = InGameManager::instance.in(world());
  if (battle && !battle->OnlyOne) return;  // the battle is won: the arena stays as it is
  if (Count < 0 || Count >= static_cast<int>(SmokeDelete.size())) return;  // every stage has run
  GetMakeSmoke& stage = SmokeDelete[Count];

  if (RealMap) {
    const platform::Vec3 s = RealMap->local_scale();
    RealMap->set_local_scale({stage.ScalePos.x, s.y, stage.ScalePos.z});
  }
  RebuildNavigation();

  // A copy: the blink of a tile clears its stage's list when it ends.
  const std::vector<platform::Handle<platform::render::MeshRenderer>> doomed = stage.Cubes;
  for (const auto& handle : doomed) {
    platform::render::MeshRenderer* tile = handle.get();
    if (!tile) continue;
    platform::Transform* t = &tile->transform();
    PrepareDoomedTile(*tile);
    if (battle) {
      for (std::size_t i = 1; i < battle->Targets.size(); ++i) {
        platform::Transform* entry = battle->Targets[i].get();
        if (!entry || entry->object().destroying()) continue;  // a dead bot has no list to trim
        if (auto* bot = entry->object().get<TileWalker>()) RemoveFirst(bot->TileList(), t);
      }
    }
    RemoveFirst(Maps, t);
    start_routine(RendererDangerousCheck(handle, true, 0, Count));
  }
  ++Count;
}

platform::Routine BattleMaps::RendererDangerousCheck(platform::Handle<platform::render::MeshRenderer> _renderer,
                                                     bool B, int value, int stage) {
  if (stage < 0) stage = Count - 1;
  // Each pass is one phase; the next phase's first step runs in the frame the last one ended.
  for (;; ++value, B = !B) {
    const platform::Color from = B ? platform::Color::white() : changeColor;
    const platform::Color to = B ? changeColor : platform::Color::white();
    float elapsed = 0, progress = 0;
    while (progress < 1) {
      elapsed += world().time().delta();
      progress = elapsed / kPhaseSeconds;
      platform::render::MeshRenderer* tile = _renderer.get();
      if (!tile) co_return;  // the tile went some other way
      SetTileColor(*tile, platform::lerp(from, to, progress));
      co_await platform::next_frame();
    }
    if (value >= kLastPhase) break;
  }
  if (platform::render::MeshRenderer* tile = _renderer.get()) world().destroy(&tile->object());
  if (stage >= 0 && stage < static_cast<int>(SmokeDelete.size())) SmokeDelete[stage].Cubes.clear();
}

namespace {

// A minute: a wait longer than that between boxes is surely a slip.
constexpr float kLongestItemWait = 60;

}  // namespace

void BattleMaps::describe(platform::FieldVisitor& v) {
  // Each stage travels as two fields, "SmokeDelete[i].ScalePos" and "SmokeDelete[i].Cubes".
  for (std::size_t i = 0; i < SmokeDelete.size(); ++i) {
    const std::string prefix = "SmokeDelete[" + std::to_string(i) + "].";
    v.field(prefix + "ScalePos", SmokeDelete[i].ScalePos);
    v.field(prefix + "Cubes", SmokeDelete[i].Cubes);
  }
  TILEFALL_FIELD(v, changeColor);
  TILEFALL_FIELD(v, Count);
  TILEFALL_FIELD(v, Maps);
  TILEFALL_FIELD(v, RealMap);
  TILEFALL_FIELD(v, navMeshSurface);
  TILEFALL_FIELD(v, BoxObject);
  TILEFALL_FIELD_IN(v, ItemWaitMin, 0, kLongestItemWait);
  TILEFALL_FIELD_IN(v, ItemWaitMax, 0, kLongestItemWait);
  v.method("GetMapSizeDown", [this](const platform::MethodCall&) { GetMapSizeDown(); });
  v.method("GetItemBox", [this](const platform::MethodCall&) { GetItemBox(); });
}

void BattleMaps::RebuildNavigation() {
  if (auto* surface = navMeshSurface.get()) surface->rebuild();
}

void BattleMaps::PrepareDoomedTile(platform::render::MeshRenderer& tile) {
  tile.set_enabled(true);
  // Paint would hide the warning: a doomed tile shows its bare blinking colour and takes no more.
  if (auto* paint = tile.object().get<platform::render::PaintSurface>()) paint->set_enabled(false);
  // The tile becomes solid while it blinks, so that bullets and rain splash on it.
  if (!tile.object().get<platform::BoxCollider>()) tile.object().add<platform::BoxCollider>();
}

void BattleMaps::SetTileColor(platform::render::MeshRenderer& tile, platform::Color c) {
  tile.material().set_color("_Color", c);
}
