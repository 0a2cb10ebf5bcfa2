// The shrinking arena: its floor tiles, shrink stages and pickup drops.
#pragma once

#include <string>
#include <vector>

#include "arena/get_make_smoke.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace platform {
class NavSurface;
class Transform;
}
namespace platform::render {
class MeshRenderer;
}

/// The arena of the battle scene. When created it hands every bot its own copy of the tile list;
/// each shrink step removes the next stage's tiles after a blinking warning.
class BattleMaps : public platform::Component {
  TILEFALL_COMPONENT(BattleMaps)
 public:
  /// The shrink stages, in order.
  std::vector<GetMakeSmoke> SmokeDelete;
  /// The warning colour that doomed tiles blink to.
  platform::Color changeColor = platform::Color::white();
  /// The next stage to run.
  int Count = 0;
  /// The standing tiles.
  std::vector<platform::Handle<platform::Transform>> Maps;
  /// The floor object whose scale each stage sets.
  platform::Handle<platform::Transform> RealMap;
  /// The walkable surface rebuilt after each stage.
  platform::Handle<platform::NavSurface> navMeshSurface;
  /// The pickup box template.
  platform::TemplateRef BoxObject;
  /// The shortest wait before each pickup box, in seconds; the scene sets it.
  float ItemWaitMin = 1.0f;
  /// The longest wait before each pickup box, in seconds; the scene sets it. Below
  /// `ItemWaitMin` it counts as `ItemWaitMin`.
  float ItemWaitMax = 3.0f;
  /// The rumble played once as a stage's ring of tiles falls away; none plays nothing.
  std::string FallClip;

  /// One shrink stage; does nothing once the battle is won or every stage has run.
  void GetMapSizeDown();
  /// Starts the pickup drops, which stop once the battle is decided; a second call while they run
  /// changes nothing, so that boxes stay at least `ItemWaitMin` apart.
  void GetItemBox();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_hidden() override;

 private:
  static constexpr float kPhaseSeconds = 0.5f;
  static constexpr int kLastPhase = 6;
  bool spawning_ = false;  // the drop routine runs (routines end when the object is hidden)

  void HandOutTiles();
  void RebuildNavigation();
  void PrepareDoomedTile(platform::render::MeshRenderer& tile);
  void SetTileColor(platform::render::MeshRenderer& tile, platform::Color c);
  platform::Routine GetItemCoroutine();
  platform::Routine RendererDangerousCheck(platform::Handle<platform::render::MeshRenderer> _renderer, bool B,
                                           int value, int stage);
};
