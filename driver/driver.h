// The automation driver: the game under a test's or a tool's control, one JSON request per line in
// and one JSON reply per line out. The requests are described in docs/driver.md.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/app/options.h"

namespace platform {
class World;
}  // namespace platform

namespace driver {

/// Builds the game's world for a set of options (the executable passes the game's own recipe).
using WorldFactory = std::function<std::unique_ptr<platform::World>(const platform::AppOptions&)>;

/// Writes a screenshot of the current frame to a file; returns "" or an error message.
using ScreenshotFn = std::function<std::string(platform::World&, const std::string& file)>;

/// What the executable may add to the driver beyond the world.
struct DriverHooks {
  /// Set when the build has a renderer and the driver runs in a window.
  ScreenshotFn screenshot;
};

/// The longest request line that is read; a longer one gets an error reply and is skipped.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;
/// The most frames one "step" request may run.
inline constexpr long long kMaxStepFrames = 1000000;

/// One driver session: holds the world and answers requests one at a time.
class Driver {
 public:
  Driver(platform::AppOptions options, WorldFactory make_world, DriverHooks hooks = {});
  /// A session over a game that already runs and is owned elsewhere (the browser's page, whose
  /// own loop plays its frames): every request but "configure" works on it as on a built one.
  explicit Driver(platform::World& running, DriverHooks hooks = {});
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver();

  /// Answers one request line with one reply line (no newline). Never throws.
  std::string handle(std::string_view line);

  /// The world, built on first use; null only when building it failed.
  platform::World* world();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The reply to a request line whose first kMaxLineBytes bytes are `start` and which went on past
/// them: it is skipped, and the reply carries its id when that was written whole.
std::string too_long_reply(std::string_view start);

/// Answers one whole line as the reading loop does (a longer one than kMaxLineBytes is skipped, a
/// final carriage return dropped): for channels that hand over whole lines, such as a page's.
std::string answer_line(Driver& driver, std::string_view line);

/// Reads requests from `in` until end of input and writes one reply line to `out` for each line.
/// Returns the process exit code: 0 at end of input, 1 when the reply stream fails.
int run_driver(std::istream& in, std::ostream& out, const platform::AppOptions& options, WorldFactory make_world,
               DriverHooks hooks = {});

/// run_driver on the process's standard input and output. Standard output is kept for replies
/// alone: anything else that writes to it (a stray print) lands on standard error.
int run_driver_on_stdio(const platform::AppOptions& options, WorldFactory make_world, DriverHooks hooks = {});

}  // namespace driver
