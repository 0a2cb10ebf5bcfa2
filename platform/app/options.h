// The command line of the game's executable.
#pragma once

#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AppOptions {
  bool driver = false;          // --driver: JSON requests on stdin, replies on stdout
  bool window = false;          // --window: force a window (driver mode runs headless otherwise)
  bool headless = false;        // --headless: never open a window
  std::optional<std::string> screenshot;  // --screenshot FILE
  int frames = -1;              // --frames N: frames to run (headless battle, screenshot)
  float frame_time = 1.0f / 60.0f;  // --frame-time SECONDS for the headless loop, 1 ms to 1/3 s
  std::optional<std::string> settings_dir;  // --settings-dir DIR
  std::optional<std::uint64_t> seed;        // --seed N
  std::optional<std::string> language;      // --language NAME
  std::optional<std::string> scene;         // --scene NAME: the first scene to load
  std::optional<std::string> ads;           // --ads off|ok|fail|slow: how the simulated ad services answer
  bool gles = false;            // --gles: draw on an OpenGL ES 3.0 context, as a phone does
  std::optional<std::pair<int, int>> size;  // --size WxH: the window's size (a phone's screen)
  std::optional<std::array<float, 4>> safe_area;  // --safe-area L,T,R,B: insets in pixels
  bool edge_smoothing = true;   // --edge-smoothing on|off: the pass where pictures have no samples
  bool quiet = false;           // --quiet: no log lines on stderr
  int battles = 1;              // --battles N: headless battles to play, seeds S, S+1, ...
  int jobs = 0;                 // --jobs J: worker threads for them; 0 is one per usable core
  std::optional<std::string> autopilot;  // --autopilot off|weak|fair|strong: who steers a headless player
  bool json = false;            // --json: the headless lines as JSON
  std::optional<std::string> record;     // --record FILE: write the battle's input to FILE
  std::optional<std::string> replay;     // --replay FILE: play a recorded battle again
  bool help = false;
};

/// The cores this process may run on (its affinity), at least 1; what --jobs defaults to.
int usable_cores();
/// Threads of headless battles allowed for each usable core.
constexpr int kJobsPerCore = 4;

/// Parses the arguments; on a bad argument returns nothing and sets `error` to a clear message.
std::optional<AppOptions> parse_options(const std::vector<std::string>& args, std::string& error);
/// The usage text for --help.
const char* usage_text();

}  // namespace platform
