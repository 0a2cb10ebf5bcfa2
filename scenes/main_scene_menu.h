// The menu of "Main": its interface, laid out for a phone held upright, and its characters.
#pragma once

#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "platform/core/math.h"
#include "scenes/sample_scene_values.h"

namespace platform {
class World;
}

namespace scenes {

/// Every designer value of the menu: where each piece sits on the 1080 by 1920 canvas (anchors are
/// fractions of the screen, offsets in canvas units), its size, colours and words, and the
/// characters standing in the middle.
struct MenuValues {
  // Ink and cards: white on a deep navy, dark ink on the yellow of the buttons.
  platform::Color card = platform::Color::rgb8(24, 28, 48, 235);
  platform::Color cardEdge = platform::Color::rgb8(255, 196, 0);
  platform::Color ink = platform::Color::white();
  platform::Color darkInk = platform::Color::rgb8(30, 24, 8);
  platform::Color accent = platform::Color::rgb8(255, 196, 0);         // the start button, the level, the bar
  platform::Color quiet = platform::Color::rgb8(62, 72, 112);          // secondary buttons
  platform::Color quietEdge = platform::Color::rgb8(120, 134, 190);

  // The profile card at the top: the flag, the name field and the settings button, then the level
  // and its progress bar.
  platform::Vec2 topAt{0, -200};                                       // from the top middle
  platform::Vec2 topSize{1040, 340};
  platform::Vec2 flagAt{-430, 72};                                     // from the card's middle
  platform::Vec2 flagSize{128, 88};
  int placedFlag = 229;                                                // kept for a language with no flag of its own
  platform::Vec2 nameAt{-20, 72};
  platform::Vec2 nameSize{620, 120};
  int nameLimit = GameManager::kMaxNameLength;                         // characters, Hangul as much as Latin
  float nameFontSize = 62;
  float nameMinFontSize = 40;                                          // a long name shrinks to this, then ends in "…"
  float nameCaretWidth = 5;
  platform::Color nameSelection = platform::Color::rgb8(120, 170, 255, 150);  // the name a first tap selects
  platform::Color nameBox = platform::Color::rgb8(250, 250, 252);
  platform::Color nameInk = platform::Color::rgb8(24, 28, 48);
  std::string namePlaceholder = "Your name";
  platform::Color placeholderInk = platform::Color::rgb8(96, 102, 120);
  platform::Vec2 settingsAt{420, 72};
  platform::Vec2 settingsSize{136, 120};
  float settingsBarWidth = 76, settingsBarHeight = 12, settingsBarGap = 26;  // the three bars of its icon
  platform::Vec2 levelAt{-410, -82};
  platform::Vec2 levelSize{180, 150};
  std::string levelCaption = "LEVEL";
  float levelCaptionSize = 40;
  float levelFontSize = 76;
  float levelCaptionHeight = 40;  // the caption's line, at the top of the level box
  float levelCaptionDrop = 26;    // the caption's middle under the box's top
  float levelNumberHeight = 90;   // the number's line, in the box's middle
  float levelNumberDrop = 14;     // the number sits this far under the middle, clear of the caption
  std::string levelFirstText = "1";  // the first level, shown until the menu reads the stored one
  // The level-up, when a won battle fills the bar: the box pops, a glow and sparks burst out of it
  // with the jingle, the new number grows in, and then a glow runs across the emptied bar.
  float levelPopSeconds = 0.45f;
  float levelPopScale = 1.35f;                                         // the box at the top of its pop
  float levelBurstSeconds = 0.7f;
  platform::Color levelBurstGlow = platform::Color::rgb8(255, 236, 150);  // a warm disc behind the box
  float levelBurstScale = 3.0f;                                        // the disc's last size, times the box's
  int levelSparks = 12;                                                // evenly round the box
  platform::Vec2 levelSparkSize{40, 40};
  platform::Color levelSparkColor = platform::Color::rgb8(255, 246, 210);
  float levelSparkDistance = 250;                                      // how far the sparks fly
  float levelNumberDelay = 0.25f;                                      // the new number grows in after this
  float levelNumberSeconds = 0.35f;
  float levelFillDelay = 0.75f;                                        // then the glow runs across the bar
  float levelFillSeconds = 0.6f;
  float levelFillFade = 0.35f;
  platform::Color levelFillGlow = platform::Color::rgb8(255, 236, 150);
  std::string levelUpClip = "level_up";
  platform::Vec2 barAt{90, -82};
  platform::Vec2 barSize{780, 64};
  float barBorder = 8;
  platform::Color barTrack = platform::Color::rgb8(70, 78, 110);

  // The title under the card, in the navy of the cards so that it reads on the sky.
  std::string title = "Tilefall";
  platform::Vec2 titleAt{0, -470};                                     // from the top middle
  platform::Vec2 titleSize{1000, 180};
  float titleFontSize = 150;
  platform::Color titleInk = platform::Color::rgb8(24, 28, 48);

  // The start button and its shine, with a row of smaller buttons over it.
  std::string startText = "START";
  platform::Vec2 startAt{0, 290};                                      // from the bottom middle, over the banner
  // Space the start button, the row above it and the skin sheet's close button leave under them
  // for the banner; a taller banner lifts them (a tablet's, a phone with a gesture bar).
  float startBannerRoom = 185, skinBannerRoom = 35;
  platform::Vec2 startSize{780, 210};
  float startFontSize = 110;
  float shineWidth = 0.22f;                                            // of the button's width
  float shineSeconds = 0.9f;                                           // one sweep across it, again and again
  platform::Color shine{1, 1, 1, 0.6f};
  platform::Vec2 rowAt{0, 510};                                        // from the bottom middle
  platform::Vec2 rowButtonSize{320, 130};
  float rowStep = 350;
  float rowFontSize = 48;
  std::string skinsText = "Skins", shopText = "Shop", moreText = "More games";
  float buttonEdge = 5;                                                // the lighter rim of a button

  // The links, all https pages of the studio's own.
  std::string moreGamesLink = "https://example.com/tilefall/games";
  std::string websiteLink = "https://example.com/tilefall";
  std::string privacyLink = "https://example.com/tilefall/privacy";

  // The settings panel: a dimmed screen, a card with the two toggles, two links and a close button.
  platform::Color dim{0, 0, 0, 0.6f};
  platform::Vec2 settingsCardSize{920, 1060};
  std::string settingsTitle = "Settings";
  float panelTitleSize = 84;
  float rowLabelSize = 62;
  platform::Vec2 soundRowAt{0, 230}, vibeRowAt{0, 60};                 // from the card's middle
  std::string soundText = "Sound", vibeText = "Vibration";
  platform::Vec2 toggleSize{250, 116};
  float toggleLabelWidth = 440;   // each toggle's words, to the left of it
  float toggleLabelLeft = -200;   // the words' middle from the row's middle
  float toggleRight = 250;        // the toggle's middle from the row's middle
  platform::Color toggleOn = platform::Color::rgb8(24, 128, 56);
  platform::Color toggleOff = platform::Color::rgb8(88, 94, 110);
  std::string onText = "ON", offText = "OFF";
  float toggleFontSize = 56;
  platform::Vec2 linkRowAt{0, -130};
  platform::Vec2 linkSize{390, 120};
  float linkStep = 420;
  std::string websiteText = "Website", privacyText = "Privacy";
  platform::Vec2 closeAt{0, -350};
  platform::Vec2 closeSize{480, 140};
  std::string closeText = "Close";
  float closeFontSize = 64;

  // The question that the back button asks before the game ends: a dimmed screen and a card.
  platform::Vec2 quitCardSize{860, 560};
  std::string quitTitle = "Quit Tilefall?";
  platform::Vec2 quitButtonSize{360, 140};
  platform::Vec2 quitAt{-200, -120}, stayAt{200, -120};                 // from the card's middle
  std::string quitText = "Quit", stayText = "Stay";

  // The skin panel: a sheet over the lower half with swatches that are not for sale yet.
  platform::Vec2 skinSheetSize{1080, 640};                             // low enough to leave the characters in sight
  std::string skinsTitle = "Skins";
  float skinsTitleAt = -65;                                            // from the sheet's top
  platform::Vec2 swatchSize{290, 140};
  platform::Vec2 swatchStep{320, 160};
  platform::Vec2 firstSwatchAt{-320, 95};                              // from the sheet's middle
  platform::Vec2 skinCloseAt{0, -225};
  platform::Vec2 skinCloseSize{420, 120};

  // The notice for what is not there yet.
  std::string comingSoonText = "Coming soon!";
  float comingSoonSeconds = 0.9f;                                      // up after the first tap
  platform::Vec2 noticeAt{0.5f, 0.665f};                               // anchor on the screen, over the name plates
  platform::Vec2 noticeSize{780, 170};
  float noticeFontSize = 76;
  // In the same place, the notice that a link's page could not be opened, up long enough to read.
  std::string linkFailedText = "Could not open the page";
  float linkFailedFontSize = 62;
  float linkFailedSeconds = 2.0f;

  // How long after the menu appears no button takes a tap (a tap meant for an ad that did not come).
  float tapGuard = 0.5f;

  // The characters: the player in the middle and two bots behind, each under its name plate. The
  // plate appears once the pop-in of "_One" has run.
  std::string bot1Name = "MenuBot1", bot2Name = "MenuBot2";
  platform::Vec3 playerAt{0, 0, 0};
  platform::Vec3 botAt[2] = {{-2.3f, 0, 4.0f}, {2.3f, 0, 4.0f}};
  float playerYaw = 180, botYaw[2] = {160, 200};                       // degrees; 180 faces the camera
  float namePlateDelay = 0.5f;                                         // seconds after the menu opens
  float plateHeight = 2.2f;                                            // the plate's middle over the feet
  float plateScale = 0.0055f;                                          // world units per canvas unit
  platform::Vec2 plateSize{300, 80};
  float plateFontSize = 50;
  float plateMinFontSize = 32;                                         // a long name shrinks to this, then ends in "…"
  platform::Color platePill = platform::Color::rgb8(24, 28, 48, 225);
  platform::Color plateInk = platform::Color::white();
  CombatantValues body = SampleSceneDefaults().combatant;                // the battle's bodies
  platform::Color playerColor = SampleSceneDefaults().playerColor;
  platform::Color botColor[2] = {SampleSceneDefaults().botPalette[0], SampleSceneDefaults().botPalette[2]};
  // The round stage they stand on.
  platform::Vec3 stageAt{0, -0.1f, 2.0f};
  platform::Vec3 stageScale{7.5f, 0.1f, 7.0f};
  platform::Color stage = platform::Color::rgb8(236, 240, 248);
  // The player's blue and the battle palette's first five.
  std::vector<platform::Color> swatches{SampleSceneDefaults().playerColor,   SampleSceneDefaults().botPalette[0],
                                        SampleSceneDefaults().botPalette[2], SampleSceneDefaults().botPalette[4],
                                        SampleSceneDefaults().botPalette[6], SampleSceneDefaults().botPalette[5]};
};

/// Builds the menu: the interface root "MenuCanvas" with the menu controller and every panel, and
/// the characters, "RealPlayer" among them. `cameraAngles` turns the name plates to face the camera.
void BuildMenu(platform::World& world, const MenuValues& values, platform::Vec3 cameraAngles);

}  // namespace scenes
