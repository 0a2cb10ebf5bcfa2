/*
 * Builds the small worlds that the driver tests inspect and steer. Each component lists its fields
 * and methods in describe, which is how a request can reach them by name. make_fixture_world
 * applies the options and registers the two scene builders, which fill the world when their scene
 * is loaded. Profile and the settings carry state from one scene to the next, while the other
 * objects are built afresh by each load.
 */
#include "fixture_scenes.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace driver_test {

void Gauge::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Flag);
  TILEFALL_FIELD(v, Count);
  TILEFALL_FIELD(v, Speed);
  TILEFALL_FIELD(v, Label);
  TILEFALL_FIELD(v, Offset);
  TILEFALL_FIELD(v, Spot);
  TILEFALL_FIELD(v, Turn);
  TILEFALL_FIELD(v, Tint);
  TILEFALL_FIELD(v, Hits);
  TILEFALL_FIELD(v, Spawned);
  TILEFALL_FIELD(v, Ints);
  TILEFALL_FIELD(v, Floats);
  TILEFALL_FIELD(v, Words);
  TILEFALL_FIELD(v, Points);
  TILEFALL_FIELD(v, Colors);
  TILEFALL_FIELD(v, Target);
  TILEFALL_FIELD(v, Mood);
  v.method("Add", [this](const platform::MethodCall& c) { Count += c.integer(0); });
  v.method("Rename", [this](const platform::MethodCall& c) { Label = c.text(0); });
  v.method("Shout", [this](const platform::MethodCall&) {
    // Game code that prints must not reach the driver's replies.
    std::printf("stray print from Shout\n");
    // Output to a pipe or file is buffered in blocks, so without the flush the text could come out
    // much later than the call that printed it.
    std::fflush(stdout);
    platform::log_info("Shout from {}", object().name());
    world().events().record("sound", "0", "Shout", world().time().frame());
  });
}

void Registry::Leave() {
  world().load_scene("Menu");
  ++Leaves;  // still this object's memory: the load must wait until this call has returned
}

void Registry::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Targets);
  TILEFALL_FIELD(v, Leaves);
  v.method("Leave", [this](const platform::MethodCall&) { Leave(); });
}

void Profile::describe(platform::FieldVisitor& v) { TILEFALL_FIELD(v, PlayerName); }

// The first profile claims the instance and survives loads. One built by a later scene fails the
// claim, destroys its own object and returns before it can touch the settings.
void Profile::on_created() {
  if (!instance.claim(this)) {
    world().destroy(&object());
    return;
  }
  object().keep_across_scenes();
  PlayerName = world().settings().get_string("PlayerName");
  // A stored name wins over the default. With nothing stored, "Guest" is used and written back, so
  // the settings hold a name from the first load on.
  if (PlayerName.empty()) PlayerName = "Guest";
  world().settings().set_string("PlayerName", PlayerName);
  // Set to 0 whatever was stored before, unlike the name.
  world().settings().set_int("Level", 0);
}

bool TestButton::press() {
  if (!active()) return false;
  // The count below is written after the load was asked for, so this too relies on the load
  // waiting until the call has returned.
  if (LoadsMenu) world().load_scene("Menu");
  ++Presses;
  return true;
}

void TestButton::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Presses);
  TILEFALL_FIELD(v, LoadsMenu);
}

// Characters past the limit are dropped without an error: with a limit of 8 and 7 already there,
// typing "Ada" adds only the "A".
void TestField::type_text(std::string_view text) {
  for (char c : text)
    if (static_cast<int>(Text.size()) < CharacterLimit) Text.push_back(c);
}

void TestField::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Text);
  TILEFALL_FIELD(v, CharacterLimit);
}

void TouchProbe::describe(platform::FieldVisitor& v) { TILEFALL_FIELD(v, Seen); }

void TouchProbe::on_frame() {
  for (const auto& e : world().input().pointer_events()) {
    const char* kind = e.kind == platform::PointerEvent::Kind::Down ? "down"
                       : e.kind == platform::PointerEvent::Kind::Drag ? "drag"
                                                                      : "up";
    // The casts cut off fractions, so a drag at 10.5, 20 is written as "drag 10 20".
    Seen.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(e.position.x)) + " " +
                   std::to_string(static_cast<int>(e.position.y)));
  }
}

namespace {
void build_arena(platform::World& w) {
  w.create_object("GameManager").add<Profile>();
  auto& player = w.create_object("Player");
  player.set_tag("Player");
  player.add<Gauge>();
  player.transform().set_position({0, 1, 0});
  // Both bots share one name on purpose, so the second can only be told apart by the path
  // "Bot[1]".
  for (float x : {3.0f, -3.0f}) {
    auto& bot = w.create_object("Bot");
    bot.set_tag("Player");
    bot.set_layer("Bullet");
    bot.transform().set_position({x, 1, 4});
  }
  auto& battle = w.create_object("Battle");
  auto& registry = battle.add<Registry>();
  // Must come after the player and the bots have their tag. The order found here is the order of
  // Targets: Player, Bot, Bot[1].
  for (auto* o : w.find_all_with_tag("Player")) registry.Targets.emplace_back(&o->transform());
  auto& canvas = w.create_object("Canvas");
  canvas.add<TouchProbe>();
  w.create_object("StartButton", &canvas).add<TestButton>();
  w.create_object("NameField", &canvas).add<TestField>();
  auto& panel = w.create_object("Panel", &canvas);
  panel.set_shown(false);
  // The label itself is not hidden, only its parent is, which gives the tests an object hidden
  // through its panel.
  w.create_object("Label", &panel).add<Gauge>().Label = "hidden label";
}

void build_menu(platform::World& w) {
  w.create_object("GameManager").add<Profile>();
  w.create_object("Title");
}
}  // namespace

std::unique_ptr<platform::World> make_fixture_world(const platform::AppOptions& options) {
  auto w = std::make_unique<platform::World>();
  if (options.seed) w->random().reseed(*options.seed);
  if (options.language) w->set_language(*options.language);
  if (options.settings_dir) w->set_settings(std::make_shared<platform::SettingsStore>(*options.settings_dir));
  // Asking for the ids here makes both layer names known before a scene is built; the arena puts
  // its bots on "Bullet".
  w->layers().id("Bullet");
  w->layers().id("ItemBox");
  w->templates().add(platform::make_template("Bullet", [](platform::World& world) -> platform::GameObject& {
    return world.create_object("Bullet");
  }));
  w->register_scene("Arena", build_arena);
  w->register_scene("Menu", build_menu);
  return w;
}

}  // namespace driver_test
