#include "platform/app/options.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <thread>
#include <type_traits>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/core/time.h"

namespace platform {

int usable_cores() {
#if defined(__linux__)
  // A process pinned to some cores (taskset, a container's cpuset) runs on those alone.
  for (int cpus = 1024; cpus <= 65536; cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
    if (!set) break;
    const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
    CPU_ZERO_S(size, set);
    const bool known = sched_getaffinity(0, size, set) == 0;
    const int count = known ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (known) return count > 0 ? count : 1;
    if (errno != EINVAL) break;  // EINVAL: the machine has more cores than the set holds
  }
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {
// Numbers in the grammar of std::from_chars: no space, no plus sign, no hexadecimal, nothing after.
// Fractions go through strtod under the C locale that the game never changes, because some standard
// libraries (the browser build's) have no floating-point from_chars.
template <class T>
bool parse_number(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    const std::size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() <= digits || !(std::isdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '.' ||
                                std::isalpha(static_cast<unsigned char>(s[digits]))))
      return false;
    if (s.size() > digits + 1 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X')) {
      out = 0;  // from_chars reads "0x1" as a 0 followed by text
      return false;
    }
    errno = 0;
    char* end = nullptr;
    // One rounding, straight to the type, as from_chars does.
    T value;
    if constexpr (std::is_same_v<T, float>) value = std::strtof(s.c_str(), &end);
    else value = static_cast<T>(std::strtod(s.c_str(), &end));
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = value;
    return true;
  } else {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
  }
}
}  // namespace

const char* usage_text() {
  return "usage: tilefall [options]\n"
         "  --headless            play without a window: battles steered by the autopilot, one line each\n"
         "                        (also what the game does when there is no display)\n"
         "  --battles N           headless battles to play, seeds S, S+1, ... (default 1); a summary follows\n"
         "  --jobs J              worker threads for the battles (default: one per core this process may use;\n"
         "                        at most four per core)\n"
         "  --autopilot SKILL     who steers: off (nobody), weak, fair or strong; headless the default is fair,\n"
         "                        in a window it is off (you play) and the autopilot plays only when asked\n"
         "  --json                the headless lines and summary as JSON, one object per line\n"
         "  --record FILE         write the battle's input to FILE (headless, or a window opened on the battle);\n"
         "                        FILE's folder is checked before the battle starts\n"
         "  --replay FILE         play a recorded battle again, headless or in a window, checking it as it goes\n"
         "                        (a regular file of at most 16 MiB)\n"
         "  --window              open a window even in driver mode\n"
         "  --driver              read JSON requests on stdin, reply on stdout (docs/driver.md)\n"
         "  --screenshot FILE     render some frames, write the last one as PNG and exit\n"
         "  --frames N            how many frames to run or render\n"
         "  --frame-time SECONDS  the fixed frame time of the headless loop, 0.001 to 0.333 (default 1/60)\n"
         "  --settings-dir DIR    keep settings in DIR (also TILEFALL_SETTINGS_DIR)\n"
         "  --seed N              seed the game's random draws (the first battle's seed); without it each\n"
         "                        launch takes a seed from the clock and prints it (a driver session keeps\n"
         "                        its fixed default seed)\n"
         "  --language NAME       pretend the system language is NAME (English, Korean, ...)\n"
         "  --scene NAME          the first scene to load (Main or SampleScene; any other is refused)\n"
         "  --ads MODE            how the simulated ad services answer: off, ok (default), fail or slow\n"
         "  --gles                draw with OpenGL ES 3.0, as on a phone (the default of an Android build)\n"
         "  --size WxH            the window's size in pixels, such as a phone's 1080x2340 (default 540x960)\n"
         "  --safe-area L,T,R,B   keep the interface this many pixels in from the left, top, right and bottom\n"
         "                        edges, as a phone's notch and rounded corners do\n"
         "  --quiet               no log lines on stderr\n";
}

std::optional<AppOptions> parse_options(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--driver") o.driver = true;
    else if (a == "--window") o.window = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--gles") o.gles = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--screenshot") {
      auto v = value("--screenshot");
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--frames") {
      auto v = value("--frames");
      if (!v) return std::nullopt;
      if (!parse_number(*v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of 0 or more, not \"" + *v + "\"";
        return std::nullopt;
      }
    } else if (a == "--frame-time") {
      auto v = value("--frame-time");
      if (!v) return std::nullopt;
      // The frames the game itself plays: time moves in every one, and none is cut short.
      if (!parse_number(*v, o.frame_time) || !(o.frame_time >= Time::kMinFrame && o.frame_time <= Time::kMaxFrame)) {
        error = "--frame-time needs seconds from 0.001 to 0.333, not \"" + *v + "\"";
        return std::nullopt;
      }
    } else if (a == "--settings-dir") {
      auto v = value("--settings-dir");
      if (!v) return std::nullopt;
      o.settings_dir = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return std::nullopt;
      std::uint64_t s = 0;
      if (!parse_number(*v, s)) {
        error = "--seed needs a whole number, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--language") {
      auto v = value("--language");
      if (!v) return std::nullopt;
      o.language = *v;
    } else if (a == "--scene") {
      auto v = value("--scene");
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--size") {
      auto v = value("--size");
      if (!v) return std::nullopt;
      const auto x = v->find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !parse_number(v->substr(0, x), w) || !parse_number(v->substr(x + 1), h) ||
          w < 64 || h < 64 || w > 8192 || h > 8192) {
        error = "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.size = std::make_pair(w, h);
    } else if (a == "--safe-area") {
      auto v = value("--safe-area");
      if (!v) return std::nullopt;
      std::array<float, 4> insets{};
      std::size_t start = 0;
      bool ok = true;
      for (int i = 0; i < 4 && ok; ++i) {
        const auto comma = v->find(',', start);
        const bool last = i == 3;
        if (last != (comma == std::string::npos)) ok = false;
        const std::string part = v->substr(start, last ? std::string::npos : comma - start);
        ok = ok && parse_number(part, insets[static_cast<std::size_t>(i)]) && insets[static_cast<std::size_t>(i)] >= 0 &&
             insets[static_cast<std::size_t>(i)] <= 4096;
        start = comma + 1;
      }
      if (!ok) {
        error = "--safe-area needs four pixel counts from 0 to 4096, LEFT,TOP,RIGHT,BOTTOM, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.safe_area = insets;
    } else if (a == "--ads") {
      auto v = value("--ads");
      if (!v) return std::nullopt;
      if (*v != "off" && *v != "ok" && *v != "fail" && *v != "slow") {
        error = "--ads needs off, ok, fail or slow, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.ads = *v;
    } else if (a == "--battles" || a == "--jobs") {
      auto v = value(a.c_str());
      if (!v) return std::nullopt;
      int n = 0;
      if (!parse_number(*v, n) || n < 1 || n > 1000000) {
        error = a + " needs a whole number from 1 to 1000000, not \"" + *v + "\"";
        return std::nullopt;
      }
      (a == "--battles" ? o.battles : o.jobs) = n;
    } else if (a == "--autopilot") {
      auto v = value("--autopilot");
      if (!v) return std::nullopt;
      if (*v != "off" && *v != "weak" && *v != "fair" && *v != "strong") {
        error = "--autopilot needs off, weak, fair or strong, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.autopilot = *v;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--record" || a == "--replay") {
      auto v = value(a.c_str());
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = a + " needs a file name";
        return std::nullopt;
      }
      (a == "--record" ? o.record : o.replay) = *v;
    } else {
      error = "unknown argument \"" + a + "\" (try --help)";
      return std::nullopt;
    }
  }
  // Each thread plays in a world of its own: more than a few per core only costs memory.
  if (const int cores = usable_cores(); o.jobs > cores * kJobsPerCore) {
    error = "--jobs " + std::to_string(o.jobs) + " is more threads than this process can use: at most " +
            std::to_string(cores * kJobsPerCore) + " (" + std::to_string(kJobsPerCore) + " for each of the " +
            std::to_string(cores) + " cores it may run on)";
    return std::nullopt;
  }
  if (o.record && o.replay) {
    error = "--record and --replay cannot go together (a replay plays the recorded input)";
    return std::nullopt;
  }
  if ((o.record || o.replay) && o.battles > 1) {
    error = std::string(o.record ? "--record" : "--replay") + " plays one battle, not --battles " + std::to_string(o.battles);
    return std::nullopt;
  }
  if (o.replay && o.autopilot && *o.autopilot != "off") {
    error = "--replay plays the recorded input; it takes no --autopilot";
    return std::nullopt;
  }
  return o;
}

}  // namespace platform
