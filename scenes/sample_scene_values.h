// Every designer value of the battle scene "SampleScene", in one place; its builders read them
// from here and write none of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace scenes {

/// The floor of square tiles.
struct FloorValues {
  // 14 a side: the arena loses one ring every ten seconds from 6 s on, so its sixth and last
  // stage, at 56 s, leaves the middle two by two and forces the end at about one minute.
  int tiles_per_side = 14;
  float tile_size = 2.0f;                                                 // units a side
  // A checker with a clear step between its shades, so the grid reads through paint; no paint
  // colour is darker than the darker shade, so no splat looks like a hole.
  platform::Color tile_color = platform::Color::rgb8(204, 214, 236);      // the checker's light tiles
  platform::Color tile_color_alt = platform::Color::rgb8(130, 148, 188);  // and its darker ones
  float fallSeconds = 0.9f;  // a removed tile drops and tumbles this long, fading over the second half
  float fallSpin = 220.0f;   // degrees a second
  int paintResolution = 2;  // paint texels per tile side, times the engine's 16: crisp splat edges on a phone
};

/// The body, cannon, muzzles and opening fire that the player and every bot share.
struct CombatantValues {
  float bodySize = 0.9f;                         // the unit capsule scaled: 1.8 tall, 0.45 round
  float muzzleHeight = 1.1f;                     // the cannon and its muzzles, above the feet
  float cannonForward = 0.45f;                   // the cannon's middle, ahead of the body's axis
  platform::Vec3 cannonScale{0.3f, 0.3f, 0.6f};  // a short square barrel
  float muzzleForward = 0.8f;                    // just past the cannon's mouth
  float muzzlePitch = 8.0f;                      // the rays meet the floor about 8 units ahead
  float muzzleFan = 9.0f;                        // degrees between neighbouring muzzles
  int MultiShotCount = 1;                        // bullets per volley before any pickup
  float fireInterval = 0.55f;                    // seconds between volleys before any pickup
  // The face, so that a body shows which way it looks: a dark visor across the front of the
  // capsule with two bright eyes in it, and a dark band round the cannon's mouth. In the body's
  // and the cannon's own units (the unit capsule is one across).
  platform::Vec3 visorAt{0, 0.42f, 0.36f};
  platform::Vec3 visorScale{0.72f, 0.26f, 0.3f};
  platform::Color visorColor = platform::Color::rgb8(34, 40, 64);
  float eyeGap = 0.2f;                           // each eye's middle from the face's middle
  platform::Vec3 eyeScale{0.11f, 0.12f, 0.04f};
  platform::Color eyeColor = platform::Color::white();
  platform::Vec3 mouthScale{1.15f, 1.15f, 0.22f};  // over the cannon's mouth
  // How far the band's front stands out of the cannon's front face: a face flush with it would
  // fight it for the same depth and show the barrel's colour through the band in stripes.
  float mouthProud = 0.04f;
};

/// A one-shot burst of pieces, optionally with a second, smaller burst as its child 0; the
/// defaults are the particle effect's own.
struct BurstValues {
  int count = 24;          // pieces
  float speed = 4.0f;      // units per second
  float lifetime = 0.7f;   // seconds
  float size = 0.16f;      // each piece, in units
  int coreCount = 0;       // pieces of the inner burst; none leaves it out
  float coreSpeed = 0.0f;  // units per second of the inner burst
  float coreSize = 0.0f;   // each piece of the inner burst, in units
};

/// The sound manager both scenes carry: its clip table, by index.
struct SoundValues {
  std::vector<std::string> audioClip{"hit_splat", "kill_pop"};  // 0 a bullet hit, 1 a kill or the player's death
};

/// The camera's field of view and the sun, as both scenes make them.
struct ViewValues {
  float fieldOfView = 55;                // degrees, top to bottom; the battle then sets its own
  platform::Vec3 sunAngles{50, -30, 0};  // degrees
  // A softer sun than the renderer's default, so light floors and bright colours keep their shade.
  float sunIntensity = 0.75f;
  float ambientIntensity = 0.5f;
};

/// What the player reads of the battle's results: the kill feed under the clock, the
/// remaining-enemies counter, the victory panel and its jingle.
struct ResultsValues {
  // The kill feed: one notice under the clock, a defeat notice covering the kill notice.
  platform::Vec2 feedOffset{0, -210};                                  // from the top middle, under the clock
  platform::Vec2 feedSize{640, 170};
  platform::Color feedPill = platform::Color::rgb8(30, 34, 56);        // opaque, so one notice hides the other
  platform::Vec2 feedLineSize{600, 76};                                // each of the notice's two lines
  platform::Vec2 feedHeadlineAt{0.5f, 0.74f};                          // "You Killed", "Defeated !", on top
  float feedHeadlineSize = 52;
  std::string feedKillHeadline = "<color=#ff0000>You Killed</color>";  // a kill by the player, in rich text
  std::string feedDefeatHeadline = "<color=#ff0000>Defeated !</color>";  // a bot killed by a bot
  platform::Color feedNameInk = platform::Color::white();              // the victim's name, whoever it is
  platform::Vec2 feedNameAt{0.5f, 0.3f};                               // the victim's name under it
  float feedNameSize = 64;
  float feedNameMinSize = 40;                                          // a long name shrinks to this, then ends in "…"
  // The remaining-enemies counter: a pill at the top right, the number and a small caption.
  platform::Vec2 counterOffset{-130, -64};                             // from the top right, level with the clock
  platform::Vec2 counterSize{200, 84};
  platform::Color counterPill = platform::Color::rgb8(236, 240, 247);  // as the clock's and the kill counter's
  platform::Color counterInk = platform::Color::rgb8(34, 40, 64);
  platform::Vec2 counterPartSize{100, 84};                             // the number's and the caption's
  platform::Vec2 counterNumberAt{0.3f, 0.5f};                          // the number on the left
  float counterNumberSize = 52;
  platform::Vec2 counterCaptionAt{0.72f, 0.46f};                       // the caption on the right, on its baseline
  std::string counterCaption = "left";
  float counterCaptionSize = 30;
  // The victory panel: a ribbon between the victory view's title and its board.
  float winnerHeight = 0.69f;                                          // of the screen, from the bottom
  platform::Vec2 winnerSize{760, 190};
  platform::Color winnerRibbon = platform::Color::rgb8(46, 134, 255);  // a deeper shade of the player's blue, under white
  std::string winnerTitle = "Winner!";
  platform::Color winnerInk = platform::Color::white();
  float winnerTitleSize = 124;
  std::string victoryClip = "victory_jingle";                          // once, as the panel shows
  std::string defeatClip = "defeat_sting";                             // once, as the defeat panel shows
  SoundValues sounds{};
};

/// The end-of-battle screens: the kills and the coin reward popping in on the victory panel, the
/// defeat panel's three parts dropping in with the placing and the retry button, and the
/// countdown before the ranking board. Positions are from the screen's middle.
struct EndScreenValues {
  // The victory panel's reward: two dark pills side by side in the gap between the "Winner!"
  // ribbon and the board's three rows, so that the winner dancing below the board stands clear of
  // them and the view's upper part carries the figures. The gap is narrowest on 16:9 screens: the
  // board's top is 65 units above the middle there, the ribbon's foot 270.
  float rewardHeight = 168;
  platform::Vec2 rewardPillSize{380, 150};
  float rewardPillGap = 40;                                           // between the two pills
  platform::Color rewardPill = platform::Color::rgb8(30, 34, 56);     // dark, so white figures read over sky and floor
  platform::Color rewardInk = platform::Color::white();
  float rewardIconSize = 112;
  float rewardFontSize = 84;
  float rewardFirstScale = 0;                                         // the pills wait shrunk away
  std::string skullIcon = "icons/skull";
  std::string coinIcon = "icons/coin";
  // The defeat panel's parts, shown from above the screen until each one drops.
  float defeatStartHeight = 1600;
  platform::Vec2 bannerSize{900, 220};
  platform::Color bannerColor = platform::Color::rgb8(196, 36, 48);
  std::string bannerTitle = "Defeat";
  float bannerFontSize = 140;
  platform::Vec2 placingSize{560, 330};
  platform::Color placingCard = platform::Color::rgb8(255, 255, 255);
  platform::Color placingInk = platform::Color::rgb8(34, 40, 64);
  std::string placingCaption = "Your place";
  float placingCaptionSize = 56;
  float placingCaptionLine = 1.6f;                                    // the caption's line, times its font size
  float placingFontSize = 200;
  platform::Vec2 retrySize{520, 160};
  platform::Color retryColor = platform::Color::rgb8(255, 196, 0);
  platform::Color retryInk = platform::Color::rgb8(40, 30, 10);
  std::string retryText = "Retry";
  float retryFontSize = 72;
  // The countdown: "Ranking in", the seconds on a disc and the button that skips the wait.
  float countdownHeight = -270;
  platform::Vec2 countdownSize{960, 190};
  std::string countdownCaption = "Ranking in";
  float countdownCaptionSize = 56;
  platform::Color countdownCaptionInk = platform::Color::rgb8(255, 255, 255);
  std::string countdownDisc = "icons/chip";
  platform::Color countdownDiscColor = platform::Color::rgb8(255, 214, 0);
  float countdownDiscSize = 170;
  float countdownFontSize = 110;
  std::string countdownFirstText = "3";                               // until the countdown writes its seconds
  platform::Color countdownInk = platform::Color::rgb8(34, 40, 64);
  platform::Vec2 noThanksSize{400, 130};
  platform::Color noThanksColor = platform::Color::rgb8(240, 242, 248);
  std::string noThanksText = "No thanks";
  float noThanksFontSize = 60;
};

/// The ranking board at the end of the battle, in canvas units: a light card with the headline on
/// top and one row per placing below it (placing, flag, name), the player's row on a gold bar.
struct RankingBoardValues {
  platform::Vec2 size{900, 900};  // the card: clear of the defeat's retry button, and of the reward at the victory
  platform::Vec2 offset{0, 140};
  platform::Color cardColor = platform::Color::rgb8(250, 250, 252);       // opaque: the defeat panel stays hidden
  platform::Color ink = platform::Color::rgb8(30, 34, 56);                // every text: dark on light reads in daylight
  // The headline with the player's placing, filled at the end.
  platform::Vec2 titleSize{840, 120};
  float titleTop = 72;                                                    // its middle below the card's top
  float titleFontSize = 92;
  // The rows, top row first; the victory view shows only the first three.
  int rows = 8;
  platform::Vec2 rowSize{840, 84};
  float firstRowTop = 170;                                                // the first row's middle below the card's top
  float rowStep = 92;
  platform::Color rowColor = platform::Color::rgb8(232, 236, 245);
  platform::Color highlightColor = platform::Color::rgb8(255, 204, 0);    // the player's row; the ink reads on it too
  float placeLeft = 16;                                                   // left edges from the row's left
  platform::Vec2 placeSize{80, 80};
  float placeFontSize = 50;
  float flagLeft = 110;
  platform::Vec2 flagSize{78, 52};
  int placedFlag = 229;                                                   // the picture each flag starts with
  platform::Color flagColorBeforeFill{1, 1, 1, 0};                        // unseen until its row is filled
  float nameLeft = 212;
  platform::Vec2 nameSize{590, 80};
  float nameFontSize = 48;
  float nameMinFontSize = 32;                                             // a long name shrinks to this, then ends in "…"
  float killsRight = 16;                                                  // the kill label's right edge, from the right
  platform::Vec2 killsSize{0, 80};                                        // no tally to show: the label takes no room
  // The footer under the rows.
  platform::Vec2 footerSize{840, 40};
  float footerBottom = 4;
  float footerFontSize = 32;
};

/// The display over every combatant: a world-space panel laid out in canvas units (at the panel's
/// scale, 100 to a world unit), its middle at (0, 0). A bot's panel shows its level and nickname on
/// a pill at the top; below, the flag, the health bar over its trailing bar, and three pickup slots.
/// The player's panel keeps the same children with an empty top row.
struct OverheadValues {
  float height = 3.1f;                   // the panel's middle over the combatant's feet, above its head
  float scale = 0.01f;                   // world units per canvas unit
  platform::Vec2 size{240, 124};         // the panel's rectangle
  float fadeDepth = 0.5f;                // gone once half of it has risen into the battle panel's top row
  // In a crowd the displays make way for each other: the player's keeps its place and keeps the
  // bots' clear of itself and of its ring; a bot's nearer the eye keeps its place, one further off
  // rises over it, by at most this many of its own heights, else fades so the one under it reads.
  float crowdMaxLift = 3.0f;
  float crowdGap = 0.06f;         // of a display's height, between two that made way
  float crowdFadedAlpha = 0.2f;
  float crowdMaxSide = 1.0f;      // of its width, to either side
  float crowdEaseRate = 12;         // how quickly a display glides to its new place, per second
  // The top row: the level chip and the nickname on a pill.
  platform::Vec2 nameAt{0, 34};
  platform::Vec2 nameSize{236, 50};
  platform::Color namePill{1, 1, 1, 0.78f};                     // light, as the battle panel's pills
  platform::Color nameInk = platform::Color::rgb8(34, 40, 64);  // dark, as the battle panel's labels
  float nameFontSize = 34;
  float nameMinFontSize = 22;                                   // a long name shrinks to this, then ends in "…"
  float nameLeftMargin = 52;                                    // the nickname keeps clear of the chip
  platform::Vec2 levelAt{26, 0};                                // from the pill's left middle
  platform::Vec2 levelSize{44, 44};
  std::string levelChip = "icons/chip";
  platform::Color levelChipColor = platform::Color::rgb8(34, 40, 64);
  platform::Color levelInk = platform::Color::white();
  float levelFontSize = 28;
  // The flag, left of the bars.
  platform::Vec2 flagAt{-94, -6};
  platform::Vec2 flagSize{44, 30};
  int placedFlag = 69;  // the European Union as placed; a bot draws its own, the player's follows the language
  // The bars: a dark frame round a grey track, the trailing bar and the front bar over it.
  platform::Vec2 barAt{24, -6};
  platform::Vec2 barSize{184, 26};
  float barBorder = 4;
  platform::Color barFrame = platform::Color::rgb8(25, 28, 40, 230);
  platform::Color barTrack = platform::Color::rgb8(96, 102, 120);
  platform::Color trailColor = platform::Color::white();  // the health just lost, until the trail catches up
  // The pickup slots under the bars, empty until a pickup fills one with its icon.
  platform::Vec2 firstSlotAt{-18, -44};
  float slotSize = 34;
  float slotStep = 42;
  std::string emptySlot = "icons/slot_empty";
  platform::Color emptySlotColor = platform::Color::rgb8(34, 40, 64, 150);
  std::vector<std::string> itemSprite{"icons/speed_up", "icons/multi_shot"};  // by pickup kind: SpeedUp, MultiShot
  // What a pickup says as it is taken: its word, in its kind's colour, floats up from over the top
  // row and fades; smaller over a bot than over the player.
  platform::Vec2 wordAt{0, 92};
  platform::Vec2 wordSize{320, 64};
  float wordFontSize = 50;          // over the player
  float botWordFontSize = 34;       // over a bot
  float wordRise = 70;              // canvas units, over the whole of its time
  float wordSeconds = 1.1f;
  float wordFadeShare = 0.45f;      // the last share of that time, fading out
  platform::Color wordOutline = platform::Color::rgb8(34, 40, 64);
  float wordOutlineWidth = 5;
  // The slot's icon pops in as it fills, and the health bar pulses on a heal.
  float slotPopFrom = 0.3f;
  float slotPopPeak = 1.5f;
  float slotPopSeconds = 0.35f;
  float healPulsePeak = 1.25f;
  float healPulseSeconds = 0.45f;
};

/// How the player finds itself at a glance: a ring on the floor under its feet in its own colour
/// with a white rim, which paint never covers, and a "You" tag on the top row of its overhead
/// display.
struct PlayerMarkerValues {
  float rimRadius = 1.0f;     // the white rim's outer edge, units from the feet
  float discRadius = 0.84f;   // the coloured disc inside it
  float thickness = 0.01f;    // each lies flat on the tiles
  float lift = 0.03f;         // over the tile tops, clear of the paint and the shadows
  platform::Color rimColor = platform::Color::white();
  std::string tagText = "You";
  platform::Vec2 tagSize{76, 40};   // at the left of the overhead display's top row, in its canvas units
  float tagBorder = 4;              // the white outline round the tag
  float tagFontSize = 30;
  platform::Color tagInk = platform::Color::white();
  float nameGap = 4;                // between the tag and the player's name on its pill, right of it
  float nameMargin = 6;             // the name keeps this far in from its pill's ends
};

/// The player's own effects: the hit flash over the screen, the hit and death bursts, and the
/// gravestone left where the player was shot down.
struct PlayerEffectValues {
  float hitFlashPeak = 0.35f;      // the flash's alpha at the hit: the battle stays visible under it
  float hitFlashDuration = 0.3f;   // seconds until it is gone
  // One burst only: the player's hit recolours the effect and not a child.
  BurstValues hitBurst{.count = 16, .speed = 4.0f};
  BurstValues deathBurst{.count = 60, .speed = 7.0f};  // in the player's own colour
  // Going over the edge: a wide puff in the player's colour with a smaller, slower one inside it.
  BurstValues fallPuff{.count = 40, .speed = 5.0f, .lifetime = 0.9f, .size = 0.28f,
                       .coreCount = 20, .coreSpeed = 3.0f, .coreSize = 0.2f};
  float fallPuffDepth = -1.0f;  // how far under the tile tops the feet are when it puffs
  // The gravestone: a grey slab with a round top and a darker cross on its face, on a low plinth.
  platform::Color stoneColor = platform::Color::rgb8(150, 154, 164);
  platform::Color plinthColor = platform::Color::rgb8(112, 116, 126);
  platform::Color crossColor = platform::Color::rgb8(70, 74, 86);
  platform::Vec3 slabSize{0.22f, 0.6f, 0.7f};    // thin along x, the side that faces the camera once turned
  platform::Vec3 plinthSize{0.4f, 0.14f, 0.95f};
  float crossHeight = 0.5f;                      // the cross's middle over the feet
  platform::Vec2 crossSize{0.44f, 0.3f};         // the post's height and the bar's width
  float crossThickness = 0.08f;
};

/// How a bullet flies, shows in flight and lands: a small sphere with a short tail of shrinking
/// copies in its shooter's colour, and a small splash in that colour where it paints the floor.
struct BulletLookValues {
  float speed = 18.0f;          // units per second
  float scale = 0.35f;          // the unit sphere scaled: 0.35 across
  float decalSize = 0.2f;       // a scale of 3 to 7 paints splats 0.6 to 1.4 units across
  int trailCopies = 4;          // copies of the bullet behind it
  float trailSeconds = 0.05f;   // how far back the tail reaches: 0.9 units at the bullet's speed
  float trailEndScale = 0.35f;  // the last copy's size against the bullet's
  // The splash where a bullet lands, in its paint's colour: smaller and lower than a hit's.
  BurstValues landingBurst{.count = 8, .speed = 2.6f, .lifetime = 0.4f, .size = 0.12f};
};

/// One stroke of a pickup kind's icon on the top of the box: its middle and its size across and up
/// the face, in units, turned by `angle` degrees in the face.
struct IconStroke {
  platform::Vec2 at, size;
  float angle = 0;
};

/// How a pickup box reads at a glance against the paint: a white shell, its rim glowing in and
/// out, whose every face shows a panel in the kind's colour, with the kind's icon in dark ink on
/// top; and, while it falls, a shaft of light down to the tile it lands on, with a mark on that tile.
struct PickupLookValues {
  float spin = 120.0f;                                                // degrees per second
  platform::Color speedUpColor = platform::Color::rgb8(255, 214, 0);  // the yellow of the bolt's panels
  platform::Color multiShotColor = platform::Color::rgb8(255, 140, 0);  // the orange of the fan of shots'
  platform::Color hpUpColor = platform::Color::rgb8(40, 200, 90);     // the green of the cross's
  // The icons, on a panel 0.62 across: a zigzag bolt, three shots fanning up from one point, a cross.
  std::vector<IconStroke> speedUpIcon{{{0.04f, 0.13f}, {0.1f, 0.3f}, 28},
                                      {{0, 0}, {0.24f, 0.08f}, 0},
                                      {{-0.04f, -0.13f}, {0.1f, 0.3f}, 28}};
  std::vector<IconStroke> multiShotIcon{{{-0.1f, 0.02f}, {0.08f, 0.3f}, -28},
                                        {{0, 0.04f}, {0.08f, 0.3f}, 0},
                                        {{0.1f, 0.02f}, {0.08f, 0.3f}, 28}};
  std::vector<IconStroke> hpUpIcon{{{0, 0}, {0.4f, 0.13f}, 0}, {{0, 0}, {0.13f, 0.4f}, 0}};
  // The word each kind floats over its taker, by kind: SpeedUp, MultiShot, HpUp.
  std::vector<std::string> words{"Faster", "Multishot", "+1"};
  float boxSize = 0.9f;     // the box's collider, a cube; it rests half this high over the tile tops
  float crateSize = 0.8f;   // the white shell inside it
  float panelSize = 0.62f;  // each face's panel, leaving a white rim round it
  float panelDepth = 0.01f;                                           // how far a panel stands out of the shell
  platform::Color shellColor = platform::Color::white();
  platform::Color iconColor = platform::Color::rgb8(34, 40, 64);      // the battle panel's ink
  float iconDepth = 0.01f;                                            // how far the icon stands out of a panel
  platform::Color glowColor = platform::Color::rgb8(255, 214, 0);     // the rim glows towards gold
  float glowRate = 1.25f;                                             // glows a second
  float glowAmount = 0.5f;                                            // of the way to the glow colour at the peak
  platform::Color beaconColor = platform::Color::rgb8(255, 228, 110); // warm golden light
  float shaftWidth = 0.12f;                                           // the falling box's shaft, across
  float markSize = 1.1f;                                              // the mark on its tile, across
  float markLift = 0.02f;                                             // the mark lies this high over the tile top
};

/// The battle interface on "Canvas", in canvas units (1080 by 1920): the top row of pills (the
/// kill count and the clock), the joystick area, the hint, the start countdown, the veils over the
/// battle and the victory view's title and button. Anchors are fractions of the screen from its
/// bottom left; offsets are from the anchor.
struct BattleInterfaceValues {
  // The battle panel along the top: low pills, clear of the floor the camera shows.
  platform::Vec2 clockSize{260, 84};
  float clockFontSize = 56;
  std::string clockFirstText = "00:00";                               // until the clock's first step writes it
  float topRowOffset = -64;                                           // the pills' middles from the top
  // Opaque, so that neither the 3D view nor a display under it shows through what they read.
  platform::Color topRowPill = platform::Color::rgb8(236, 240, 247);
  // Dark labels on light pills read over the sky and the floor alike.
  platform::Color topRowInk = platform::Color::rgb8(34, 40, 64);
  platform::Vec2 killPillSize{200, 84};
  float killPillLeft = 130;                                           // the pill's middle from the left
  std::string killIcon = "icons/skull";                               // beside the count, saying what it counts
  float killIconSize = 56;
  float killFontSize = 48;
  std::string killFirstText = "x 0";                                  // until the first frame writes the count
  platform::Color textOutline = platform::Color::rgb8(34, 40, 64);    // round labels over the 3D view
  platform::Color hintOutline = platform::Color::white();             // round the dark hint
  float outlineWidth = 5;                                             // canvas units
  float bigOutlineScale = 1.6f;  // the countdown's and the victory title's outline, times outlineWidth
  // The joystick area: the whole width, from the bottom up to this fraction of the screen.
  float joystickAreaTop = 0.7f;
  // The hint over the joystick area, gone once the player first drags.
  std::string tutorialText = "Drag to move";
  platform::Vec2 tutorialAnchor{0.5f, 0};
  platform::Vec2 tutorialSize{900, 120};
  platform::Vec2 tutorialOffset{0, 420};
  float tutorialFontSize = 64;
  platform::Color tutorialInk = platform::Color::rgb8(34, 40, 64);
  // The start countdown, large and gold over the floor: the battle opens once both words have shown.
  std::string readyText = "Ready";
  float readySeconds = 1.0f;
  std::string goText = "Go!";
  float goSeconds = 0.5f;
  std::string readyClip = "countdown_tick";  // a beep with each word, the higher one as the battle opens
  std::string goClip = "countdown_go";
  platform::Vec2 countdownAnchor{0.5f, 0.74f};
  platform::Vec2 countdownSize{900, 260};
  float countdownFontSize = 170;
  platform::Color countdownInk = platform::Color::rgb8(255, 214, 0);
  // The veils over the battle, each over the whole screen.
  platform::Color hitFlash{1, 0.2f, 0.2f, 0.25f};        // "HitPanel", its tint; its fade is the player's effects'
  platform::Color defeatVeil{0.05f, 0.05f, 0.1f, 0.7f};  // "DeathPanel", under the defeat panel's parts
  platform::Color endVeil{0.05f, 0.05f, 0.1f, 0.35f};    // dims the won battle behind the victory view
  // The victory view: its title over the board and the button back to the menu.
  std::string victoryTitle = "Victory!";
  platform::Vec2 victoryTitleAnchor{0.5f, 0.86f};
  platform::Vec2 victoryTitleSize{1000, 220};
  float victoryTitleFontSize = 160;
  platform::Color victoryTitleInk = platform::Color::rgb8(255, 214, 0);
  std::string continueText = "Continue";
  platform::Vec2 continueAnchor{0.5f, 0.1f};
};

/// The paint rain in the palette's colours: the drops that fall as the battle opens, and those the
/// pool holds back.
struct RainValues {
  int drops = 6;                                 // drops falling from the start
  platform::Vec3 firstDrop{-6.0f, 16.0f, 3.0f};  // the first drop, from the floor's middle
  platform::Vec3 dropStep{2.4f, 1.0f, -1.5f};    // from one starting drop to the next
  int pooledDrops = 6;                           // drops the pool holds back for tools
  float dropScale = 0.35f;                       // the unit sphere scaled: 0.35 across
  float decalSize = 0.45f;                       // before the splat's scale
  float decalScale = 4.0f;                       // a drop's splat is this many times its decal size
};

/// How many bots a battle has; the menu's profile draws a nickname for each.
inline constexpr int kBotCount = 7;

/// Every designer value of the battle.
struct SampleSceneValues {
  // The player.
  platform::Vec3 playerStart{0, 0, -4};                               // a little towards the camera
  platform::Color playerColor = platform::Color::rgb8(68, 160, 255);  // the player's own blue
  // Paint only tints the player's body: after a whole battle of hits it still reads as its blue.
  float playerPaintStrength = 0.3f;
  float moveSpeed = 7.5f;                                             // brisk on a 20-unit floor
  std::string pickupClip = "pickup_chime";                            // as the player takes a box
  PlayerMarkerValues marker{};                                        // the ring under the player and its tag
  // High and steep enough that the tiles a few units to either side of the player, where the
  // blinking ring comes closest, are on a phone's narrow screen.
  std::vector<float> CameraPositions{0, 17.0f, -10.0f};               // the camera's offset from the player
  float CameraRotation = 60.0f;                                       // degrees the camera looks down
  float victoryCameraRotation = 45.0f;                                // and once the battle is won,
  float victoryCameraHeight = 7.0f;                                   // from this high
  float victoryCameraDistance = -5.0f;                                // and this far behind the winner
  float cameraFieldOfView = 58.0f;                                    // degrees, top to bottom
  float cameraLowestHeight = 9.0f;  // a falling player drops away out of a view that stops here
  ViewValues view{};                // the sun, as the menu's
  // The battle interface on "Canvas": the top row, the joystick area, the hint, the countdown,
  // the veils and the victory view.
  BattleInterfaceValues canvas{};

  // What every combatant shares.
  CombatantValues combatant{};

  // The bots.
  int botCount = kBotCount;        // also the profile's nickname slots
  float botSpeed = 5.0f;           // walking speed, units per second
  float botCircleRadius = 7.0f;    // they start on a circle round the middle
  float botFirstAngle = 20.0f;     // degrees round that circle of the first bot
  // The bots' palette, by palette number - 1. With the player's blue and the two tile shades,
  // every pair stays at least 17 apart in CIELAB (CIE76) for normal sight and as simulated for
  // protanopia, deuteranopia and tritanopia, and none is darker than the darker tile
  // (tests/scenes/palette_test.cpp checks all of it). The paint rain uses it too.
  std::vector<platform::Color> botPalette{
      platform::Color::rgb8(255, 120, 15),   // 1 orange
      platform::Color::rgb8(240, 180, 135),  // 2 peach
      platform::Color::rgb8(165, 255, 105),  // 3 lime
      platform::Color::rgb8(240, 255, 0),    // 4 lemon
      platform::Color::rgb8(120, 255, 195),  // 5 mint
      platform::Color::rgb8(210, 135, 75),   // 6 caramel
      platform::Color::rgb8(225, 180, 255),  // 7 lavender
  };

  // Bullets and effects.
  BulletLookValues bulletLook{};  // its flight, its tail and the splash where it lands
  // A hit: a splash with a smaller one inside, both in the colour of the bullet that hit.
  BurstValues hitBurst{.count = 16, .speed = 4.0f, .coreCount = 8, .coreSpeed = 2.0f, .coreSize = 0.1f};
  BurstValues deathBurst{.count = 60, .speed = 7.0f};  // a bot's end, in its own colour
  BurstValues victoryBurst{.count = 90, .speed = 7.0f, .lifetime = 1.6f, .size = 0.3f};  // round the winner
  platform::Color victoryColor = platform::Color::rgb8(255, 214, 0);                      // gold

  // The displays over the combatants, the hit flash and the player's own effects.
  OverheadValues overhead{};
  PlayerEffectValues playerEffects{};

  // The arena.
  FloorValues floor{};
  platform::Color warningColor = platform::Color::rgb8(220, 30, 60);    // doomed tiles blink to it
  // The shrink schedule: the first ring of tiles goes this long after the battle interface's first
  // frame, then one more ring every interval (see FloorValues' tile count).
  float firstShrinkDelay = 6.0f;                                        // seconds
  float shrinkInterval = 10.0f;                                         // seconds
  // The seconds before each pickup box drops, drawn anew for each between these two.
  float pickupWaitMin = 1.0f;
  float pickupWaitMax = 3.0f;
  std::string tilesFallClip = "tiles_fall";  // once as each ring of tiles falls away
  PickupLookValues pickupLook{};  // the pickup box: its spin, its kinds' colours and icons, its glow and beacon

  // The paint rain: drops high enough to land about when the battle opens, and a pool held back.
  RainValues rain{};

  // The results on screen and the sounds.
  ResultsValues results{};
  // The victory panel's reward, the defeat panel and the countdown before the board.
  EndScreenValues endScreens{};
  // The ranking board on the end-of-battle view.
  RankingBoardValues rankingBoard{};
};

/// The battle's designer values as they are, made once, for the menu and the tools that borrow a
/// few of them (its colours, its bodies).
const SampleSceneValues& SampleSceneDefaults();

}  // namespace scenes
