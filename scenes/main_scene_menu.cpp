#include "scenes/main_scene_menu.h"

#include "menu/main_scene_canvas_script_holder.h"
#include "menu/clear_of_banner.h"
#include "menu/level_up_show.h"
#include "menu/main_scene_player.h"
#include "menu/menu_back.h"
#include "menu/shiny_script.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "scenes/combatant_body.h"
#include "scenes/scene_parts.h"
#include "scenes/widget_parts.h"

namespace scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Handle;
using platform::Vec2;
using platform::Vec3;
namespace ui = platform::ui;

// Anchors are fractions of the parent, x from the left and y from the bottom, so (0.5, 1) is the
// middle of its top edge.
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kBottom{0.5f, 0.0f};

// A button: a rim, its face inset and its words; a tap anywhere on it calls `method` on `holder`.
GameObject& TextButton(platform::World& world, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 size,
                       Vec2 offset, Color rim, Color face, float rim_width, const std::string& words, float font_size,
                       Color ink, MainSceneCanvasScriptHolder& holder, const std::string& method,
                       std::vector<platform::MethodArg> args = {}) {
  GameObject& o = Box(world, parent, name, anchor, size, offset, rim);
  Inset(world, o, "Face", rim_width, face);
  Caption(world, o, "Label", words, font_size, ink);
  // The method is given as a string, so a misspelt or renamed one gets past the compiler. The
  // arguments are fixed here, when the button is built, and are the same for every tap.
  o.add<ui::Button>().bind_click(holder, method, std::move(args));
  return o;
}

/// The profile card: the flag, the name field, the settings button, the level and its bar.
void BuildProfileCard(platform::World& world, GameObject& root, MainSceneCanvasScriptHolder& holder,
                      const MenuValues& v) {
  GameObject& card = Box(world, root, "ProfileCard", kTop, v.topSize, v.topAt, v.cardEdge);
  GameObject& face = Inset(world, card, "Face", v.buttonEdge, v.card, true);

  GameObject& flag = Box(world, face, "Flag", kMiddle, v.flagSize, v.flagAt, Color::white(), false);
  auto* flag_image = flag.get<ui::ImageWidget>();
  flag_image->sprite = ui::flag_resource(v.placedFlag);
  holder.CountryImage = flag_image;

  {
    // The field shows what is typed literally, Hangul from the input method included.
    GameObject& field = Box(world, face, "NameField", kMiddle, v.nameSize, v.nameAt, v.nameBox);
    // The first tap selects the whole name, so that a new one replaces it; the name stays in its
    // box however wide its letters, clear of the flag and the settings button.
    auto& input = field.add<ui::InputField>();
    input.character_limit = v.nameLimit;
    input.select_all_on_focus = true;
    auto& text = Caption(world, field, "Text", "", v.nameFontSize, v.nameInk);
    text.shrink_to_fit = true;
    text.min_font_size = v.nameMinFontSize;
    text.caret_width = v.nameCaretWidth;
    text.selection_color = v.nameSelection;
    input.text_label = &text;
    auto& hint = Caption(world, field, "Placeholder", v.namePlaceholder, v.nameFontSize, v.placeholderInk);
    hint.shrink_to_fit = true;
    hint.min_font_size = v.nameMinFontSize;
    input.placeholder = &hint.object();
    holder.inputField = &input;
  }

  {
    // The settings button's icon: three bars.
    GameObject& button = TextButton(world, face, "BtnSetting", kMiddle, v.settingsSize, v.settingsAt, v.quietEdge,
                                    v.quiet, v.buttonEdge, "", v.rowFontSize, v.ink, holder, "BtnSettingPanel", {true});
    for (int i = -1; i <= 1; ++i)
      Box(world, button, "Bar" + std::to_string(i + 1), kMiddle, {v.settingsBarWidth, v.settingsBarHeight},
          {0, v.settingsBarGap * static_cast<float>(i)}, v.ink, false);
    holder.BtnSetting = &button;
  }

  LevelUpShow* show = nullptr;
  {
    // The level-up's burst lies under the box, unseen until a level-up.
    GameObject& burst = world.create_object("LevelBurst", &face);
    Element(burst, kMiddle, v.levelSize, v.levelAt);
    GameObject& ring = Box(world, burst, "Ring", kMiddle, v.levelSize, {}, v.levelBurstGlow, false);
    ring.get<ui::ImageWidget>()->sprite = "icons/chip";
    ring.set_shown(false);
    GameObject& level = Box(world, face, "Level", kMiddle, v.levelSize, v.levelAt, v.accent, false);
    show = &level.add<LevelUpShow>();
    show->badge = &level.transform();
    show->ring = ring.get<ui::ImageWidget>();
    for (int i = 0; i < v.levelSparks; ++i) {
      GameObject& spark = Box(world, burst, "Spark" + std::to_string(i), kMiddle, v.levelSparkSize, {}, v.levelSparkColor, false);
      spark.get<ui::ImageWidget>()->sprite = "icons/chip";
      spark.set_shown(false);
      show->sparks.emplace_back(spark.get<ui::ImageWidget>());
    }
    show->clip = v.levelUpClip;
    show->PopSeconds = v.levelPopSeconds;
    show->PopScale = v.levelPopScale;
    show->BurstSeconds = v.levelBurstSeconds;
    show->RingScale = v.levelBurstScale;
    show->SparkDistance = v.levelSparkDistance;
    show->NumberDelay = v.levelNumberDelay;
    show->NumberSeconds = v.levelNumberSeconds;
    show->FillDelay = v.levelFillDelay;
    show->FillSeconds = v.levelFillSeconds;
    show->FadeSeconds = v.levelFillFade;
    holder.levelUpShow = show;
    auto& caption = Label(world, level, "Caption", v.levelCaption, {0.5f, 1}, {v.levelSize.x, v.levelCaptionHeight},
                          v.levelCaptionSize, {0, -v.levelCaptionDrop});
    caption.color = v.darkInk;
    auto& number = Label(world, level, "LevelText", v.levelFirstText, {0.5f, 0.5f}, {v.levelSize.x, v.levelNumberHeight},
                         v.levelFontSize, {0, -v.levelNumberDrop});
    number.color = v.darkInk;
    holder.LevelText = &number;
    show->number = &number.object().transform();
  }

  {
    GameObject& bar = Box(world, face, "ExpBar", kMiddle, v.barSize, v.barAt, v.quietEdge, false);
    GameObject& track = Inset(world, bar, "Track", v.barBorder, v.barTrack);
    auto& slider = track.add<ui::Slider>();
    auto& fill = world.create_object("Fill", &track);
    auto& fill_rect = fill.add<ui::RectTransform>();
    fill_rect.stretch();
    auto& fill_image = fill.add<ui::ImageWidget>();
    fill_image.color = v.accent;
    fill_image.raycast_target = false;
    slider.fill = &fill_rect;
    slider.set_value(0);
    // The glow of a new level, run across the emptied bar from its left end.
    auto& glow = world.create_object("NewLevelGlow", &track);
    auto& glow_rect = glow.add<ui::RectTransform>();
    glow_rect.stretch();
    glow_rect.anchor_max.x = 0;
    auto& glow_image = glow.add<ui::ImageWidget>();
    glow_image.color = v.levelFillGlow;
    glow_image.raycast_target = false;
    glow.set_shown(false);
    show->sweep = &glow_rect;
    holder.slider = &slider;
  }
}

/// The start button with its shine, and the row of smaller buttons over it.
void BuildStartArea(platform::World& world, GameObject& root, MainSceneCanvasScriptHolder& holder,
                    const MenuValues& v) {
  GameObject& row = world.create_object("ButtonRow", &root);
  Element(row, kBottom, {v.rowStep * 3, v.rowButtonSize.y}, {0, v.rowAt.y});
  const struct {
    const char* name;
    const std::string& words;
    const char* method;
    std::vector<platform::MethodArg> args;
  } buttons[] = {
      {"BtnSkins", v.skinsText, "BtnSkinPanel", {true}},
      {"BtnShop", v.shopText, "ComingSoonPanel", {}},
      {"BtnMoreGames", v.moreText, "LinkMeathd", {v.moreGamesLink}},
  };
  for (int i = 0; i < 3; ++i)
    TextButton(world, row, buttons[i].name, kMiddle, v.rowButtonSize, {v.rowStep * static_cast<float>(i - 1), 0},
               v.quietEdge, v.quiet, v.buttonEdge, buttons[i].words, v.rowFontSize, v.ink, holder, buttons[i].method,
               buttons[i].args);

  GameObject& start = TextButton(world, root, "StartButton", kBottom, v.startSize, v.startAt, v.darkInk, v.accent,
                                 v.buttonEdge, v.startText, v.startFontSize, v.darkInk, holder, "StartButtonClick");
  {
    auto& glint = world.create_object("Shine", &start);
    glint.add<ui::RectTransform>().stretch();
    auto& shine = glint.add<ui::ShineEffect>();
    shine.width = v.shineWidth;
    shine.color = v.shine;
    glint.add<ShinyScript>().SweepSeconds = v.shineSeconds;
  }
  holder.skinClose = {&row, &start};
  // The row rises with the start button, so that they keep their spacing.
  row.add<ClearOfBanner>().Room = v.startBannerRoom;
  start.add<ClearOfBanner>().Room = v.startBannerRoom;
}

/// One toggle with its two looks, both hidden until the menu shows the stored one.
void BuildToggle(platform::World& world, GameObject& card, const std::string& name, const std::string& words,
                 Vec2 at, const char* method, std::vector<Handle<GameObject>>& looks,
                 MainSceneCanvasScriptHolder& holder, const MenuValues& v) {
  auto& label = Label(world, card, name + "Label", words, kMiddle, {v.toggleLabelWidth, v.toggleSize.y}, v.rowLabelSize,
                      {at.x + v.toggleLabelLeft, at.y});
  label.color = v.ink;
  label.h_align = ui::HAlign::Left;
  GameObject& toggle = Box(world, card, name, kMiddle, v.toggleSize, {at.x + v.toggleRight, at.y}, v.quietEdge);
  toggle.add<ui::Button>().bind_click(holder, method);
  looks.clear();
  for (int look = 0; look < 2; ++look) {
    GameObject& o = Inset(world, toggle, look == 0 ? "On" : "Off", v.buttonEdge, look == 0 ? v.toggleOn : v.toggleOff);
    Caption(world, o, "Label", look == 0 ? v.onText : v.offText, v.toggleFontSize, v.ink);
    o.set_shown(false);
    looks.emplace_back(&o);
  }
}

/// The settings panel: the sound and vibration toggles, the studio's links and a close button.
void BuildSettingPanel(platform::World& world, GameObject& root, MainSceneCanvasScriptHolder& holder,
                       const MenuValues& v) {
  auto& panel = world.create_object("SettingPanel", &root);
  panel.add<ui::RectTransform>().stretch();
  panel.add<ui::ImageWidget>().color = v.dim;  // catches every tap outside the card
  GameObject& edge = Box(world, panel, "Card", kMiddle, v.settingsCardSize, {0, 0}, v.cardEdge);
  GameObject& card = Inset(world, edge, "Face", v.buttonEdge, v.card, true);
  // Hung from the card's top edge: with its middle 100 down and a height of 140, the title takes
  // the space from 30 to 170 below the edge.
  Label(world, card, "Title", v.settingsTitle, kTop, {v.settingsCardSize.x, 140}, v.panelTitleSize, {0, -100}).color =
      v.ink;
  BuildToggle(world, card, "SoundToggle", v.soundText, v.soundRowAt, "BtnSound", holder.soundBtn, holder, v);
  BuildToggle(world, card, "VibeToggle", v.vibeText, v.vibeRowAt, "BtnVibe", holder.VibeBtn, holder, v);
  // The two link buttons stand half a step either side of the row's middle, at -200 and 200 for a
  // step of 400. They call the same method and differ only in the address passed.
  TextButton(world, card, "BtnWebsite", kMiddle, v.linkSize, {v.linkRowAt.x - 0.5f * v.linkStep, v.linkRowAt.y},
             v.quietEdge, v.quiet, v.buttonEdge, v.websiteText, v.rowFontSize, v.ink, holder, "LinkMeathd",
             {v.websiteLink});
  TextButton(world, card, "BtnPrivacy", kMiddle, v.linkSize, {v.linkRowAt.x + 0.5f * v.linkStep, v.linkRowAt.y},
             v.quietEdge, v.quiet, v.buttonEdge, v.privacyText, v.rowFontSize, v.ink, holder, "LinkMeathd",
             {v.privacyLink});
  // The same method serves the settings button with true and this button with false.
  TextButton(world, card, "BtnClose", kMiddle, v.closeSize, v.closeAt, v.darkInk, v.accent, v.buttonEdge, v.closeText,
             v.closeFontSize, v.darkInk, holder, "BtnSettingPanel", {false});
  // Hiding the panel's root is enough to hide the dimming and the card with it.
  panel.set_shown(false);
  holder.SettingPanel = &panel;
}

/// The question of the back button: "Quit Tilefall?" with Quit and Stay, over a dimmed screen
/// that catches every tap outside the card.
void BuildQuitPanel(platform::World& world, GameObject& root, MenuBack& back, const MenuValues& v) {
  auto& panel = world.create_object("QuitPanel", &root);
  panel.add<ui::RectTransform>().stretch();
  panel.add<ui::ImageWidget>().color = v.dim;
  GameObject& edge = Box(world, panel, "Card", kMiddle, v.quitCardSize, {0, 0}, v.cardEdge);
  GameObject& card = Inset(world, edge, "Face", v.buttonEdge, v.card, true);
  Label(world, card, "Title", v.quitTitle, kTop, {v.quitCardSize.x, 140}, v.panelTitleSize, {0, -120}).color = v.ink;
  // TextButton binds to the menu's holder, and these two answer to MenuBack, so they are put
  // together here from the same rim, face and caption. Stay gets the accent colour and Quit the
  // quiet one.
  for (const bool quit : {true, false}) {
    GameObject& button = Box(world, card, quit ? "BtnQuit" : "BtnStay", kMiddle, v.quitButtonSize,
                             quit ? v.quitAt : v.stayAt, quit ? v.quietEdge : v.darkInk);
    Inset(world, button, "Face", v.buttonEdge, quit ? v.quiet : v.accent);
    Caption(world, button, "Label", quit ? v.quitText : v.stayText, v.closeFontSize, quit ? v.ink : v.darkInk);
    button.add<ui::Button>().bind_click(back, quit ? "Quit" : "Stay");
  }
  panel.set_shown(false);
  back.QuitPanel = &panel;
}

/// The skin panel: swatches that only tell that skins are coming, and a close button.
void BuildSkinPanel(platform::World& world, GameObject& root, MainSceneCanvasScriptHolder& holder,
                    const MenuValues& v) {
  // The offset moves the sheet's middle, so half its height sets its lower edge on the bottom of
  // the canvas: a sheet 800 high is raised by 400.
  GameObject& sheet = Box(world, root, "SkinPanel", kBottom, v.skinSheetSize, {0, 0.5f * v.skinSheetSize.y}, v.cardEdge);
  GameObject& face = Inset(world, sheet, "Face", v.buttonEdge, v.card, true);
  Label(world, face, "Title", v.skinsTitle, kTop, {v.skinSheetSize.x, 120}, v.panelTitleSize, {0, v.skinsTitleAt})
      .color = v.ink;
  for (std::size_t i = 0; i < v.swatches.size(); ++i) {
    const float column = static_cast<float>(i % 3), line = static_cast<float>(i / 3);
    const Vec2 at{v.firstSwatchAt.x + v.swatchStep.x * column, v.firstSwatchAt.y - v.swatchStep.y * line};
    GameObject& swatch = Box(world, face, "Skin" + std::to_string(i), kMiddle, v.swatchSize, at, v.quietEdge);
    Inset(world, swatch, "Colour", 2 * v.buttonEdge, v.swatches[i]);
    // Each swatch calls the same method without its index, so the tap does not tell which one was
    // chosen.
    swatch.add<ui::Button>().bind_click(holder, "ComingSoonPanel");
  }
  TextButton(world, face, "BtnClose", kMiddle, v.skinCloseSize, v.skinCloseAt, v.darkInk, v.accent, v.buttonEdge,
             v.closeText, v.closeFontSize, v.darkInk, holder, "BtnSkinPanel", {false});
  sheet.add<ClearOfBanner>().Room = v.skinBannerRoom;
  sheet.set_shown(false);
  holder.SkinPanel = &sheet;
}

/// A menu character under its name plate; the plate shows once `NameCheck` runs, a moment after
/// the menu opens.
void BuildCharacter(platform::World& world, const std::string& name, Vec3 at, float yaw, Color color,
                    const MenuValues& v, Vec3 camera_angles) {
  CombatantBody body = BuildCombatantBody(world, {name, at, color, false}, v.body);
  body.object.transform().set_euler_angles({0, yaw, 0});
  auto& character = body.object.add<MainScenePlayer>();

  auto& plate = world.create_object("NamePlate", &body.object);
  plate.transform().set_local_position({0, v.plateHeight, 0});
  plate.transform().set_local_scale({v.plateScale, v.plateScale, v.plateScale});
  // Seen along its forward a panel reads the right way round: the camera's own.
  plate.transform().set_euler_angles(camera_angles);
  plate.add<ui::Canvas>().world_space = true;
  plate.add<ui::RectTransform>().size_delta = v.plateSize;
  auto& pill = world.create_object("Box", &plate);
  pill.add<ui::RectTransform>().stretch();
  auto& pill_image = pill.add<ui::ImageWidget>();
  pill_image.color = v.platePill;
  pill_image.raycast_target = false;
  auto& label_object = world.create_object("Name", &pill);
  label_object.add<ui::RectTransform>().stretch();
  auto& label = label_object.add<ui::RichText>();
  label.font_size = v.plateFontSize;
  label.bold = true;
  label.wrap = false;
  // A long name stays on its plate, clear of the heads beside it.
  label.shrink_to_fit = true;
  label.min_font_size = v.plateMinFontSize;
  label.color = v.plateInk;
  character.NameText = &label;
  plate.set_shown(false);

  character.invoke("NameCheck", v.namePlateDelay, [self = Handle<MainScenePlayer>(&character)] {
    if (MainScenePlayer* c = self.get()) c->NameCheck();
  });
}

}  // namespace

void BuildMenu(platform::World& world, const MenuValues& v, Vec3 camera_angles) {
  {
    auto& stage = world.create_object("Stage");
    stage.transform().set_position(v.stageAt);
    stage.transform().set_local_scale(v.stageScale);
    stage.add<platform::render::MeshRenderer>(platform::render::MeshKind::Cylinder, v.stage);
  }
  BuildCharacter(world, v.bot1Name, v.botAt[0], v.botYaw[0], v.botColor[0], v, camera_angles);
  BuildCharacter(world, v.bot2Name, v.botAt[1], v.botYaw[1], v.botColor[1], v, camera_angles);
  BuildCharacter(world, MainScenePlayer::kRealPlayer, v.playerAt, v.playerYaw, v.playerColor, v, camera_angles);

  auto& root = world.create_object("MenuCanvas");
  // Every phone's shape shows the whole menu, inside the safe area.
  root.add<ui::Canvas>().fit_reference = true;
  root.add<ui::RectTransform>().stretch();
  auto& holder = root.add<MainSceneCanvasScriptHolder>();
  Label(world, root, "Title", v.title, kTop, v.titleSize, v.titleFontSize, v.titleAt).color = v.titleInk;
  BuildProfileCard(world, root, holder, v);
  BuildStartArea(world, root, holder, v);
  BuildSettingPanel(world, root, holder, v);
  BuildSkinPanel(world, root, holder, v);
  GameObject& notice = Box(world, root, "ComingSoonPanel", v.noticeAt, v.noticeSize, {0, 0}, v.cardEdge, false);
  Inset(world, notice, "Face", v.buttonEdge, v.card);
  Caption(world, notice, "Label", v.comingSoonText, v.noticeFontSize, v.accent);
  notice.set_shown(false);
  holder.comingSoonPanel = &notice;
  GameObject& link_notice = Box(world, root, "LinkFailedPanel", v.noticeAt, v.noticeSize, {0, 0}, v.cardEdge, false);
  Inset(world, link_notice, "Face", v.buttonEdge, v.card);
  Caption(world, link_notice, "Label", v.linkFailedText, v.linkFailedFontSize, v.ink);
  link_notice.set_shown(false);
  holder.linkFailedPanel = &link_notice;
  holder.LinkFailedSeconds = v.linkFailedSeconds;
  holder.ComingSoonSeconds = v.comingSoonSeconds;
  holder.TapGuard = v.tapGuard;
  BuildQuitPanel(world, root, root.add<MenuBack>(), v);
}

}  // namespace scenes
