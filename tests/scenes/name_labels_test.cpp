// Every label that shows a name, in the real scenes and with the game's real font: the name field,
// the menu's plates, the overhead displays, the kill feed and the ranking board keep the widest
// names inside their boxes, and the name field takes a new name the way a player types one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/game_services.h"
#include "battle/game_manager.h"
#include "battle/names_monobehaviour.h"
#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "combatants/player_movement.h"
#include "menu/main_scene_canvas_script_holder.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/input_field.h"
#include "platform/ui/painter.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "results/kill_the_enemy.h"
#include "results/ranking_check.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr char kWideName[] = "WWWWWWWWWWWW";
constexpr char kHangulName[] = "김수한무거북이와두루미삼";

// A game world drawing text with the font the game ships with, on a phone's screen, its panels in
// the world seen through the camera as the window sees them.
struct FontGame {
  World world;
  std::string errors;
  int listener = 0;

  explicit FontGame(const fs::path& settings) {
    set_log_quiet(true);
    listener = add_log_listener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors += std::string(line) + "\n";
    });
    world.random().reseed(11);
    world.set_settings(std::make_shared<SettingsStore>(settings));
    world.input().set_screen_size({1080, 1920});
    tilefall::install_game(world, {.window = false, .font_text = true});
    ui().set_world_to_screen([w = &world](Vec3 p) -> std::optional<Vec3> {
      auto* camera = render::Camera::main(*w);
      if (!camera) return std::nullopt;
      return camera->world_to_screen(p, w->input().screen_size());
    });
  }
  ~FontGame() {
    remove_log_listener(listener);
    set_log_quiet(false);
  }
  ui::UiSystem& ui() { return *world.system<ui::UiSystem>(); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  std::optional<ui::Rect> OnScreen(const GameObject& o) {
    auto placed = ui().placement(o);
    if (!placed) return std::nullopt;
    return placed->screen;
  }
  // What the label draws where the interface placed it: every quad it puts on screen.
  std::optional<ui::Rect> Drawn(ui::TextGraphic& label) {
    auto placed = ui().placement(label.object());
    if (!placed) return std::nullopt;
    UiDrawList list;
    ui::Painter painter(list, ui().text(), ui().sprites(), world.textures());
    label.paint(painter, placed->screen, placed->pixels_per_unit);
    return Union(list);
  }
  static std::optional<ui::Rect> Union(const UiDrawList& list) {
    std::optional<ui::Rect> out;
    for (const auto& q : list.quads) {
      if (!out) out = ui::Rect{q.min, q.max};
      out->min = {std::min(out->min.x, q.min.x), std::min(out->min.y, q.min.y)};
      out->max = {std::max(out->max.x, q.max.x), std::max(out->max.y, q.max.y)};
    }
    return out;
  }
  void Tap(Vec2 at) {
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, at});
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, at});
    world.frame(0.02f);
  }
};

bool Inside(const ui::Rect& inner, const ui::Rect& outer) {
  const float e = 1.0f;  // a pixel for the rounding of glyph bitmaps
  return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e && inner.max.x <= outer.max.x + e &&
         inner.max.y <= outer.max.y + e;
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Show(const ui::Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

// The roster's widest nicknames in the game's bold font, then a name of twelve wide letters and a
// name of twelve Hangul syllables.
std::vector<std::string> WidestNames(ui::TextEngine& engine) {
  std::vector<std::pair<float, std::string>> widths;
  for (const auto& name : NamesMonobehaviour::names) {
    const auto layout = ui::layout_text(engine, {ui::TextSpan{name, Color::white(), true, 0}},
                                        {{0, 0}, {10000, 100}}, 1, 40, ui::HAlign::Left, ui::VAlign::Middle, false);
    widths.emplace_back(layout.line_widths.empty() ? 0 : layout.line_widths[0], name);
  }
  std::sort(widths.begin(), widths.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < 4 && i < widths.size(); ++i) out.push_back(widths[i].second);
  out.push_back(kWideName);
  out.push_back(kHangulName);
  return out;
}

class NameLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tilefall-labels-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void StoreName(const std::string& name) {
    std::ofstream(dir / "settings.json") << R"({"version":1,"values":{"PlayerName":{"type":"string","value":")"
                                         << name << R"("}}})";
  }
  fs::path dir;
};

#define SKIP_WITHOUT_FONT(game) \
  if (!(game).ui().text().draws_glyphs()) GTEST_SKIP() << "no font on this machine"

TEST_F(NameLabels, TheMenusNameFieldAndPlatesKeepTheWidestNamesInsideTheirBoxes) {
  FontGame g(dir);
  SKIP_WITHOUT_FONT(g);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(1.0f);  // the plates show half a second in
  GameObject* field = g.world.find("NameField");
  ASSERT_NE(field, nullptr);
  auto* label = field->get<ui::InputField>()->text_label.get();
  ASSERT_NE(label, nullptr);
  const char* plates[] = {"MenuBot1/NamePlate/Box/Name", "RealPlayer/NamePlate/Box/Name", "MenuBot2/NamePlate/Box/Name"};
  for (const std::string& name : WidestNames(g.ui().text())) {
    SCOPED_TRACE(name);
    field->get<ui::InputField>()->set_text(name);
    for (const char* path : plates) g.world.find_path(path)->get<ui::RichText>()->set_literal_text(name);
    g.world.frame(0.02f);
    const auto box = g.OnScreen(*field);
    const auto drawn = g.Drawn(*label);
    ASSERT_TRUE(box && drawn);
    EXPECT_TRUE(Inside(*drawn, *box)) << "the name field's text " << Show(*drawn) << " leaves its box " << Show(*box);
    for (const char* path : plates) {
      GameObject* plate_label = g.world.find_path(path);
      ASSERT_NE(plate_label, nullptr) << path;
      const auto plate = g.OnScreen(*plate_label->parent());
      const auto text = g.Drawn(*plate_label->get<ui::RichText>());
      ASSERT_TRUE(plate && text) << path;
      EXPECT_TRUE(Inside(*text, *plate)) << path << ": " << Show(*text) << " leaves its plate " << Show(*plate);
    }
  }
  EXPECT_EQ(g.errors, "");
}

TEST_F(NameLabels, TheMenuCharactersPlateWithTwelveWideLettersStaysClearOfTheNeighboursHeads) {
  StoreName(kWideName);
  FontGame g(dir);
  SKIP_WITHOUT_FONT(g);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(1.0f);
  GameObject* label = g.world.find_path("RealPlayer/NamePlate/Box/Name");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get<ui::RichText>()->shown_text(), kWideName);
  const auto text = g.Drawn(*label->get<ui::RichText>());
  ASSERT_TRUE(text);
  auto* camera = render::Camera::main(g.world);
  ASSERT_NE(camera, nullptr);
  for (const char* neighbour : {"MenuBot1", "MenuBot2"}) {
    // The head: the upper round end of the body's unit capsule, two units tall and one across.
    GameObject* body = g.world.find_path(std::string(neighbour) + "/Body");
    ASSERT_NE(body, nullptr) << neighbour;
    std::optional<ui::Rect> head;
    for (float x : {-0.5f, 0.5f})
      for (float y : {0.5f, 1.0f})
        for (float z : {-0.5f, 0.5f}) {
          auto s = camera->world_to_screen(body->transform().local_to_world().transform_point({x, y, z}),
                                           g.world.input().screen_size());
          ASSERT_TRUE(s);
          if (!head) head = ui::Rect{{s->x, s->y}, {s->x, s->y}};
          head->min = {std::min(head->min.x, s->x), std::min(head->min.y, s->y)};
          head->max = {std::max(head->max.x, s->x), std::max(head->max.y, s->y)};
        }
    EXPECT_FALSE(Overlap(*text, *head)) << "the plate's name " << Show(*text) << " covers " << neighbour
                                        << "'s head " << Show(*head);
  }
}

TEST_F(NameLabels, AFirstTapOnTheNameFieldSelectsTheNameSoThatTypingReplacesIt) {
  FontGame g(dir);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.2f);
  GameObject* field = g.world.find("NameField");
  ASSERT_NE(field, nullptr);
  const auto at = g.OnScreen(*field);
  ASSERT_TRUE(at);
  g.Tap(at->center());
  ASSERT_EQ(g.ui().focused_field(), field->get<ui::InputField>()) << "the tap gave the field focus";
  g.ui().text_typed("Ada");
  g.world.frame(0.02f);
  EXPECT_EQ(field->get<ui::InputField>()->text(), "Ada");
  EXPECT_EQ(GameManager::instance.in(g.world)->PlayerName, "Ada");
  EXPECT_EQ(SettingsStore(dir).get_string("PlayerName"), "Ada");
  // A second tap leaves the caret after the text: what is typed then is added.
  g.Tap(at->center());
  g.ui().text_typed("m");
  g.world.frame(0.02f);
  EXPECT_EQ(SettingsStore(dir).get_string("PlayerName"), "Adam");
  EXPECT_EQ(g.errors, "");
}

TEST_F(NameLabels, TheNameFieldShowsACaretAfterTheTextWhileItHasFocus) {
  FontGame g(dir);
  SKIP_WITHOUT_FONT(g);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.2f);
  GameObject* field = g.world.find("NameField");
  ASSERT_NE(field, nullptr);
  auto* label = field->get<ui::InputField>()->text_label.get();
  const auto at = g.OnScreen(*field);
  ASSERT_TRUE(at);
  // Solid quads in the ink's colour: the caret (the glyphs are textured).
  const auto carets = [&] {
    auto placed = g.ui().placement(label->object());
    UiDrawList list;
    ui::Painter painter(list, g.ui().text(), g.ui().sprites(), g.world.textures());
    label->paint(painter, placed->screen, placed->pixels_per_unit);
    std::vector<UiQuad> out;
    float right = -1e9f;
    for (const auto& q : list.quads) {
      if (q.texture >= 0) right = std::max(right, q.min.x);
      if (q.texture < 0 && q.color == label->color) out.push_back(q);
    }
    for (auto& q : out) EXPECT_GE(q.min.x, right) << "the caret stands after the last glyph";
    return out.size();
  };
  EXPECT_EQ(carets(), 0u) << "no caret without focus";
  g.Tap(at->center());
  g.Tap(at->center());  // the second tap ends the selection of the whole name
  EXPECT_EQ(carets(), 1u);
  g.ui().focus(nullptr);
  g.world.frame(0.02f);
  EXPECT_EQ(carets(), 0u) << "none once editing ended";
}

TEST_F(NameLabels, ANameCutAtTheFieldsLimitIsStoredWithoutTheSpacesBeforeTheCut) {
  FontGame g(dir);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.2f);
  GameObject* field = g.world.find("NameField");
  const auto at = g.OnScreen(*field);
  ASSERT_TRUE(at);
  struct Case {
    const char* how;
    std::vector<std::string> typed;
  };
  for (const Case& c : {Case{"at once", {"Hello World Again"}},
                        Case{"key by key", {"H", "e", "l", "l", "o", " ", "W", "o", "r", "l", "d", " ", "A", "g"}}}) {
    SCOPED_TRACE(c.how);
    g.ui().focus(nullptr);
    g.Tap(at->center());  // selects the name: the typing replaces it
    for (const auto& t : c.typed) {
      g.ui().text_typed(t);
      g.world.frame(0.02f);
    }
    EXPECT_EQ(SettingsStore(dir).get_string("PlayerName"), "Hello World");
    EXPECT_EQ(GameManager::instance.in(g.world)->PlayerName, "Hello World");
  }
}

TEST_F(NameLabels, TheBattlesNameLabelsKeepTheWidestNamesInsideTheirBoxes) {
  StoreName(kWideName);
  FontGame g(dir);
  SKIP_WITHOUT_FONT(g);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.1f);
  const std::vector<std::string> names = WidestNames(g.ui().text());
  // The bots carry the widest nicknames, as a run of the app could draw them.
  auto& slots = GameManager::instance.in(g.world)->AINames;
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = names[i % names.size()];
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.5f);

  using Labels = std::vector<std::pair<std::string, ui::TextGraphic*>>;
  const auto expect_inside = [&](const Labels& labels) {
    for (auto& [what, label] : labels) {
      ASSERT_NE(label, nullptr) << what;
      const auto box = g.OnScreen(label->object());
      const auto drawn = g.Drawn(*label);
      ASSERT_TRUE(box) << what;
      ASSERT_TRUE(drawn) << what << " draws nothing";
      EXPECT_TRUE(Inside(*drawn, *box)) << what << " \"" << label->shown_text() << "\" " << Show(*drawn)
                                        << " leaves its box " << Show(*box);
    }
  };

  // Over the heads: the player's own name and the bots' nicknames, as the scene filled them and
  // then with every name of the table.
  Labels overhead;
  GameObject* own = g.world.find_path("Player/LieCanvas/NameBox/PlayerName/Name");
  ASSERT_NE(own, nullptr) << "the player's own name over its head";
  EXPECT_EQ(own->get<ui::TextGraphic>()->shown_text(), kWideName);
  overhead.emplace_back("the player's name", own->get<ui::TextGraphic>());
  for (int i = 1; i <= 7; ++i) {
    GameObject* bot = g.world.find("Bot" + std::to_string(i));
    ASSERT_NE(bot, nullptr);
    CameraLookAt* look = bot->get<AIMovement>()->cameraLookAt.get();
    ASSERT_NE(look, nullptr);
    overhead.emplace_back(bot->name() + "'s nickname", look->object().child(1)->child(0)->get<ui::TextGraphic>());
  }
  expect_inside(overhead);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (auto& [what, label] : overhead) label->set_literal_text(name);
    g.world.frame(0.02f);
    expect_inside(overhead);
  }

  // The kill feed, each notice announced as a death announces it.
  KilltheEnemy* feed = KilltheEnemy::instance.in(g.world);
  ASSERT_NE(feed, nullptr);
  ASSERT_TRUE(feed->KillPanel && feed->DefeatPanel);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    feed->DeathEnemyPanel(name, Color::white());
    g.Run(0.6f);
    expect_inside({{"the defeat notice's name", feed->DefeatPanel->object().child(1)->get<ui::TextGraphic>()}});
    feed->KilltheEnemyPanel(name, Color::white());
    g.Run(0.6f);
    expect_inside({{"the kill notice's name", feed->KillPanel->object().child(1)->get<ui::TextGraphic>()}});
  }

  // The board, once the player has walked off the floor and every row is filled.
  g.world.find("Player")->transform().set_position({0, -20, 0});
  g.Run(25.0f);
  RankingCheck* board = RankingCheck::instance.in(g.world);
  ASSERT_NE(board, nullptr);
  Labels rows;
  for (std::size_t r = 0; r < board->NameTexts.size(); ++r)
    rows.emplace_back("board row " + std::to_string(r), board->NameTexts[r].get());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (auto& [what, label] : rows) label->set_literal_text(name);
    g.world.frame(0.02f);
    expect_inside(rows);
  }
  EXPECT_EQ(g.errors, "");
}

TEST_F(NameLabels, AWholeBattleLostByAPlayerWithTwelveWideLettersEndsOnABoardThatKeepsItsName) {
  StoreName(kWideName);
  FontGame g(dir);
  SKIP_WITHOUT_FONT(g);
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(0.1f);
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(8.0f);
  // The player walks off the floor: the defeat, then the board with every row filled.
  GameObject* player = g.world.find("Player");
  ASSERT_NE(player, nullptr);
  player->transform().set_position({0, -20, 0});
  g.Run(25.0f);
  RankingCheck* board = RankingCheck::instance.in(g.world);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(recorded::Count(g.world, "board", "UpSort"), 1);
  int players_rows = 0;
  for (const auto& handle : board->NameTexts) {
    ui::TextGraphic* label = handle.get();
    ASSERT_NE(label, nullptr);
    if (label->shown_text() == kWideName) ++players_rows;
    const auto box = g.OnScreen(label->object());
    const auto drawn = g.Drawn(*label);
    ASSERT_TRUE(box) << "the board is shown";
    ASSERT_TRUE(drawn) << "row \"" << label->shown_text() << "\" draws nothing";
    EXPECT_TRUE(Inside(*drawn, *box)) << "\"" << label->shown_text() << "\" " << Show(*drawn) << " leaves its box "
                                      << Show(*box);
  }
  EXPECT_EQ(players_rows, 1);
  EXPECT_EQ(g.errors, "");
}

}  // namespace

namespace {

// Whether `text` holds a Hangul syllable (U+AC00..U+D7A3), in UTF-8.
bool HasHangul(std::string_view text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if ((b0 & 0xF0) != 0xE0) continue;
    const unsigned code = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    if (code >= 0xAC00 && code <= 0xD7A3) return true;
  }
  return false;
}

}  // namespace

// The interface's words on a Korean system, drawn with the game's font: each one shrinks as far
// as it needs to and stays whole inside the box its English was fitted to.
class KoreanLabels : public NameLabels {
 protected:
  // Every shown label in Korean under the interface's roots draws inside its own box; returns how
  // many were looked at.
  static int ExpectInsideTheirBoxes(FontGame& g, const char* moment) {
    SCOPED_TRACE(moment);
    g.ui().refresh();
    int checked = 0;
    for (auto& o : g.world.objects()) {
      if (o->destroying() || !o->shown_in_hierarchy()) continue;
      for (const auto& c : o->components()) {
        auto* label = dynamic_cast<ui::TextGraphic*>(c.get());
        if (!label || !label->active() || !HasHangul(label->text)) continue;
        const auto box = g.OnScreen(*o);
        const auto drawn = g.Drawn(*label);
        if (!box || !drawn) continue;
        ++checked;
        EXPECT_TRUE(Inside(*drawn, *box)) << o->path() << " \"" << label->text << "\" draws " << Show(*drawn)
                                          << " outside its box " << Show(*box);
        EXPECT_EQ(label->drawn_text(), label->shown_text()) << o->path() << " is cut short";
      }
    }
    return checked;
  }
};

TEST_F(KoreanLabels, EveryKoreanWordOfTheMenuAndTheBattleDrawsWholeInsideItsBox) {
  FontGame g(dir);
  SKIP_WITHOUT_FONT(g);
  g.world.set_language("Korean");
  ASSERT_TRUE(g.world.load_scene("Main"));
  g.Run(1.0f);
  EXPECT_GE(ExpectInsideTheirBoxes(g, "the menu"), 6);
  g.world.find_component<MainSceneCanvasScriptHolder>()->BtnSettingPanel(true);
  g.Run(0.1f);
  EXPECT_GE(ExpectInsideTheirBoxes(g, "the settings panel"), 6);

  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.3f);
  EXPECT_GE(ExpectInsideTheirBoxes(g, "the countdown"), 3);
  // Shot down standing still: the defeat panel, then the board.
  PlayerMovement* player = PlayerMovement::instance.in(g.world);
  ASSERT_NE(player, nullptr);
  player->HealthCount = 1;
  const Handle<GameObject> panel = player->DeathPanel;  // the player goes with the defeat; its panel stays
  ASSERT_TRUE(panel);
  for (int i = 0; i < 90 * 50 && !panel->shown_self(); ++i) g.world.frame(0.02f);
  ASSERT_TRUE(panel->shown_self());
  g.Run(2.5f);
  EXPECT_GE(ExpectInsideTheirBoxes(g, "the defeat panel"), 4);
  EXPECT_EQ(g.errors, "");
}
