#include "scenes/sample_scene_results.h"

#include <string>

#include "battle/scene_names.h"
#include "combatants/player_movement.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_on_show.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "results/enemy_counting.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"
#include "scenes/widget_parts.h"
#include "services/sound_manager.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Vec2;

platform::ui::RichText& RichLabel(platform::World& world, platform::GameObject& parent, const std::string& name,
                                  Vec2 anchor, Vec2 size, float font_size) {
  auto& o = world.create_object(name, &parent);
  Element(o, anchor, size);
  auto& label = o.add<platform::ui::RichText>();
  label.font_size = font_size;
  label.bold = true;
  label.wrap = false;
  return label;
}

// One notice of the feed on its pill: child 0 the headline, child 1 the victim's name.
platform::GameObject& Notice(platform::World& world, platform::GameObject& parent, const std::string& name,
                             const ResultsValues& v) {
  auto& panel = world.create_object(name, &parent);
  panel.add<platform::ui::RectTransform>().stretch();
  Backing(panel, v.feedPill);
  RichLabel(world, panel, "Headline", v.feedHeadlineAt, v.feedLineSize, v.feedHeadlineSize);
  // A long name stays on the pill.
  auto& victim = RichLabel(world, panel, "Name", v.feedNameAt, v.feedLineSize, v.feedNameSize);
  victim.shrink_to_fit = true;
  victim.min_font_size = v.feedNameMinSize;
  return panel;
}

// The kill feed under the clock. Its animator shrinks its one child, which holds both notices,
// away until "KillAnim" pops it in; the defeat notice, drawn later, covers the kill notice.
void BuildKillFeed(platform::World& world, platform::GameObject& hud, const ResultsValues& v) {
  auto& feed = world.create_object("KilltheEnemy", &hud);
  Element(feed, {0.5f, 1}, v.feedSize, v.feedOffset);
  feed.add<platform::render::Animator>().bind_trigger("KillAnim", platform::render::Animator::Motion::Announce);
  auto& notices = world.create_object("Notices", &feed);
  notices.add<platform::ui::RectTransform>().stretch();
  auto& kill = Notice(world, notices, "KillPanel", v);
  auto& defeat = Notice(world, notices, "DefeatPanel", v);
  defeat.set_shown(false);
  auto& announcer = feed.add<KilltheEnemy>();
  announcer.KillPanel = &kill.transform();
  announcer.DefeatPanel = &defeat.transform();
  announcer.KillHeadline = Texts::Of(world).Say(v.feedKillHeadline);
  announcer.DefeatHeadline = Texts::Of(world).Say(v.feedDefeatHeadline);
  announcer.NameColor = v.feedNameInk;
}

// The remaining-enemies counter in the battle panel, so that hiding the panel at the victory
// ends its per-frame steps and its haptic is felt once.
EnemyCounting& BuildEnemyCounter(platform::World& world, platform::GameObject& hud, platform::GameObject& win,
                                 platform::GameObject* hit, const ResultsValues& v) {
  auto& counter = world.create_object("EnemyCounting", &hud);
  Element(counter, {1, 1}, v.counterSize, v.counterOffset);
  Backing(counter, v.counterPill);
  auto& number = RichLabel(world, counter, "Count", v.counterNumberAt, v.counterPartSize, v.counterNumberSize);
  number.color = v.counterInk;
  auto& caption =
      Label(world, counter, "Caption", v.counterCaption, v.counterCaptionAt, v.counterPartSize, v.counterCaptionSize);
  caption.color = v.counterInk;
  caption.wrap = false;
  auto& counting = counter.add<EnemyCounting>();
  counting.thisText = &number;
  counting.WinPanel = &win;
  counting.GameScenePanel = &hud;
  counting.HitPanel = hit;
  return counting;
}

// The victory panel: a ribbon in the gap between the victory view's title and its board, and the
// jingle as it shows.
platform::GameObject& BuildWinPanel(platform::World& world, platform::GameObject& canvas,
                                    platform::audio::AudioSource& sound_source, const ResultsValues& v) {
  auto& win = world.create_object("WinPanel", &canvas);
  win.add<platform::ui::RectTransform>().stretch();
  auto& ribbon = world.create_object("Ribbon", &win);
  Element(ribbon, {0.5f, v.winnerHeight}, v.winnerSize);
  Backing(ribbon, v.winnerRibbon);
  auto& title = Label(world, ribbon, "Title", v.winnerTitle, {0.5f, 0.5f}, v.winnerSize, v.winnerTitleSize);
  title.color = v.winnerInk;
  title.wrap = false;
  auto& jingle = win.add<platform::audio::SoundOnShow>();
  jingle.clip = v.victoryClip;
  jingle.source = &sound_source;
  win.set_shown(false);
  return win;
}

}  // namespace

platform::GameObject& BuildSoundManager(platform::World& world, const SoundValues& values) {
  auto& o = world.create_object("SoundManager");
  o.add<platform::audio::AudioSource>();
  o.add<SoundManager>().audioClip = values.audioClip;
  return o;
}

SampleSceneResults BuildSampleSceneResults(platform::World& world, platform::GameObject& player,
                                           const ResultsValues& values) {
  // The sound manager that outlives this load plays the jingle, so the profile's sound switch
  // mutes it as it mutes the effects: one kept from an earlier scene, else this scene's own.
  auto& sounds = BuildSoundManager(world, values.sounds);
  SoundManager* kept = SoundManager::instance.in(world);
  platform::audio::AudioSource* source = kept ? kept->object().get<platform::audio::AudioSource>() : nullptr;
  if (!source) source = sounds.get<platform::audio::AudioSource>();

  auto* move = player.get<PlayerMovement>();
  platform::GameObject* hud = move ? move->GameScenePanel.get() : nullptr;
  platform::GameObject* canvas = hud ? hud->parent() : nullptr;
  if (!canvas) {
    platform::log_error("{}: the player has no battle panel on an interface; the results are left out", kSampleScene);
    return {};
  }
  SampleSceneResults made;
  BuildKillFeed(world, *hud, values);
  made.winPanel = &BuildWinPanel(world, *canvas, *source, values);
  if (platform::GameObject* death = move->DeathPanel.get()) {
    auto& sting = death->add<platform::audio::SoundOnShow>();
    sting.clip = values.defeatClip;
    sting.source = source;
  }
  made.counter = &BuildEnemyCounter(world, *hud, *made.winPanel, move->HitPanel.get(), values);
  // The board registers as its object is first shown; this one is shown from the start, so a
  // defeat's call reaches it though the board's own panel waits hidden for the end.
  auto& board = world.create_object("RankingCheck", canvas);
  board.add<platform::ui::RectTransform>().stretch();
  made.board = &board.add<RankingCheck>();
  return made;
}

}  // namespace scenes
