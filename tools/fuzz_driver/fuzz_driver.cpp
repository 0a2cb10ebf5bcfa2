// The driver fuzzer: runs the game under `--driver` in sessions of a few thousand lines, sends each
// session seeded request lines (see generator.h) and checks every reply: exactly one line per
// request, in time, a JSON object with "ok" (and "error" when it is false), beginning with the
// request's id exactly as written whenever the request carried one that can be echoed, and none
// when its id was of a refused kind. A session also fails when the game ends with another exit code
// than 0 or a sanitizer reports anything on standard error. Each failing session's lines are kept in
// a file that the game replays on its own standard input.
//
//   fuzz_driver --game build/release/app/tilefall --lines 1000000 --jobs 6 --seed 1
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/child_process/child_process.h"
#include "tools/fuzz_driver/generator.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string game;
  long long lines = 20000;
  std::uint64_t seed = 1;
  long long session_lines = 2000;
  int jobs = 1;
  int timeout_ms = 30000;
  std::string keep = "fuzz-failures";
  bool check_ids = true;
  std::vector<std::string> game_args;
};

const char* const kUsage =
    "usage: fuzz_driver --game PATH [--lines N] [--seed S] [--session-lines K] [--jobs J]\n"
    "                   [--timeout-ms T] [--keep DIR] [--no-id-check] [-- GAME ARGUMENTS...]\n"
    "Sends N seeded request lines to the game's driver, in sessions of K lines (one game process\n"
    "each), J sessions at a time; a reply later than T ms is a hang. Failing sessions are kept in DIR.\n"
    "--no-id-check leaves the ids unchecked (to look for crashes alone in a build that loses them).\n";

// One session's counts, or the sum over sessions. A session can raise several failure counters,
// for example a hang and a sanitizer report.
struct Totals {
  long long lines = 0, sessions = 0, crashes = 0, hangs = 0, malformed = 0, missing_ids = 0, stray_ids = 0,
            bad_exits = 0, sanitizer_reports = 0, inside_game = 0, refused = 0;
  std::map<std::string, long long> kinds, answered;  // lines by kind, and those answered "ok": true
  void add(const Totals& o) {
    lines += o.lines;
    sessions += o.sessions;
    crashes += o.crashes;
    hangs += o.hangs;
    malformed += o.malformed;
    missing_ids += o.missing_ids;
    stray_ids += o.stray_ids;
    bad_exits += o.bad_exits;
    sanitizer_reports += o.sanitizer_reports;
    inside_game += o.inside_game;
    refused += o.refused;
    for (auto& [k, n] : o.kinds) kinds[k] += n;
    for (auto& [k, n] : o.answered) answered[k] += n;
  }
  // Refused requests, including failures inside the game, are left out: an error reply is a proper
  // answer and does not fail the run.
  bool failed() const {
    return crashes + hangs + malformed + missing_ids + stray_ids + bad_exits + sanitizer_reports > 0;
  }
};

// The SplitMix64 step: it scatters neighbouring inputs, so sessions 0, 1 and 2 get seeds that look
// unrelated.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Stops at the first matching line and hands back at most 300 characters of it for the problem
// message.
bool sanitizer_spoke(const fs::path& stderr_file, std::string& first) {
  std::ifstream in(stderr_file, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    if (line.find("runtime error:") != std::string::npos || line.find("ERROR: AddressSanitizer") != std::string::npos ||
        line.find("ERROR: LeakSanitizer") != std::string::npos || line.find("WARNING: ThreadSanitizer") != std::string::npos) {
      first = line.substr(0, 300);
      return true;
    }
  return false;
}

class Run {
 public:
  explicit Run(Options o) : options_(std::move(o)) {
    // The process id keeps two fuzzers running at the same time out of each other's files.
    root_ = fs::temp_directory_path() / ("tilefall-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root_);
  }
  ~Run() {
    // The error code overload is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  Totals go() {
    // Rounded up: 4500 lines in sessions of 2000 make 3 sessions, and the last one gets the
    // remaining 500.
    const long long sessions = (options_.lines + options_.session_lines - 1) / options_.session_lines;
    std::atomic<long long> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < options_.jobs; ++j)
      workers.emplace_back([&] {
        // The atomic counter hands each session number to one worker, so a slow session does not
        // hold up the others.
        for (long long s; (s = next++) < sessions;) {
          const long long lines = std::min(options_.session_lines, options_.lines - s * options_.session_lines);
          // Runs without the lock, both to let sessions overlap and because keep() takes the same
          // mutex, which would deadlock if it were already held here.
          Totals t = session(s, lines);
          const std::lock_guard guard(mutex_);
          totals_.add(t);
          if (totals_.sessions % 100 == 0 && totals_.sessions < sessions)  // a sign of life in a long run
            std::fprintf(stderr, "fuzz_driver: %lld of %lld sessions, %lld lines\n", totals_.sessions, sessions,
                         totals_.lines);
        }
      });
    // After the joins no worker is left, so totals_ can be read without the lock.
    for (auto& w : workers) w.join();
    return totals_;
  }

 private:
  // One game process and its lines; returns what it saw.
  Totals session(long long number, long long lines) {
    Totals t;
    t.sessions = 1;
    const std::uint64_t seed = mix(options_.seed * 1000003 + static_cast<std::uint64_t>(number));
    const fs::path dir = root_ / std::to_string(number);
    fs::create_directories(dir);
    const fs::path err = dir / "stderr.txt";
    std::vector<std::string> args = {"--driver", "--quiet"};
    args.insert(args.end(), options_.game_args.begin(), options_.game_args.end());
    tools::ChildProcess game(options_.game, args, err.string());
    fuzz::Generator generate(seed, (dir / "settings").string());
    fuzz::Pool pool;
    std::vector<std::string> sent;
    std::string problem;

    std::vector<fuzz::Line> queue = generate.opening();
    for (long long i = 0; i < lines && problem.empty(); ++i) {
      fuzz::Line line;
      if (!queue.empty()) {
        line = std::move(queue.front());
        queue.erase(queue.begin());
      } else {
        line = generate.next(pool);
      }
      ++t.lines;
      ++t.kinds[line.kind];
      sent.push_back(line.text);
      const auto wrote = game.send(line.text + "\n", options_.timeout_ms);
      std::string reply;
      const auto read = wrote == tools::ChildProcess::Wait::Done ? game.read_line(reply, options_.timeout_ms) : wrote;
      if (read == tools::ChildProcess::Wait::TimedOut) {
        ++t.hangs;
        problem = "no reply within " + std::to_string(options_.timeout_ms) + " ms";
        break;
      }
      if (read == tools::ChildProcess::Wait::Closed) {
        ++t.crashes;
        problem = "the game stopped";
        break;
      }
      fuzz::Json r;
      try {
        r = fuzz::Json::parse(reply);
      } catch (const std::exception&) {
      }
      if (!r.is_object() || !r.contains("ok") || !r["ok"].is_boolean() ||
          (!r["ok"].get<bool>() && (!r.contains("error") || !r["error"].is_string())) ||
          (r["ok"].get<bool>() && !r.contains("value"))) {
        ++t.malformed;
        problem = "a malformed reply: " + reply.substr(0, 300);
        break;
      }
      if (options_.check_ids && line.id && reply.rfind("{\"id\":" + *line.id + ",", 0) != 0) {
        ++t.missing_ids;
        problem = "a reply without its id " + *line.id + ": " + reply.substr(0, 300);
        break;
      }
      if (options_.check_ids && (line.refused_id || (!line.id && line.kind == "valid")) && r.contains("id")) {
        ++t.stray_ids;
        problem = "a reply with an id its request did not give: " + reply.substr(0, 300);
        break;
      }
      if (r["ok"].get<bool>()) ++t.answered[line.kind];
      if (!r["ok"].get<bool>()) {
        ++t.refused;
        if (r["error"].get<std::string>().find("inside the game") != std::string::npos) ++t.inside_game;
      }
      // Never parsed back from the line: the fuzzer's own lines may nest too deep for a tree.
      if (!line.request.is_null()) pool.learn(line.request, r);
    }
    const auto code = game.finish(options_.timeout_ms);
    if (problem.empty() && code != 0) {
      ++t.bad_exits;
      problem = code ? "the game ended with exit code " + std::to_string(*code) : "the game did not end";
    } else if (code && *code >= 128 && t.crashes == 0) {
      ++t.crashes;
    }
    std::string said;
    if (sanitizer_spoke(err, said)) {
      ++t.sanitizer_reports;
      if (problem.empty()) problem = "a sanitizer report: " + said;
    }
    if (!problem.empty()) keep(number, seed, sent, err, problem);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return t;
  }

  void keep(long long number, std::uint64_t seed, const std::vector<std::string>& sent, const fs::path& err,
            const std::string& problem) {
    // Workers call this at the same time; the lock keeps their messages from mixing.
    const std::lock_guard guard(mutex_);
    fs::create_directories(options_.keep);
    // Named by the session number alone, so a later run with the same directory overwrites the
    // files of an earlier one.
    const fs::path lines = fs::path(options_.keep) / ("session-" + std::to_string(number) + ".lines");
    std::ofstream out(lines, std::ios::binary);
    for (const auto& l : sent) out << l << '\n';
    // A failed copy is ignored: the lines are what a replay needs.
    std::error_code ec;
    fs::copy_file(err, fs::path(options_.keep) / ("session-" + std::to_string(number) + ".stderr"),
                  fs::copy_options::overwrite_existing, ec);
    // The seed shown is the session's mixed one, not the value of --seed. The line number is that
    // of the last line sent.
    std::cerr << "fuzz_driver: session " << number << " (seed " << seed << "), line " << sent.size() << ": " << problem
              << "\n  replay: " << options_.game << " --driver < " << lines.string() << "\n";
  }

  Options options_;
  fs::path root_;
  // Guards totals_ while workers run, and the output of keep().
  std::mutex mutex_;
  Totals totals_;
};

// Returns false for an unknown option or a missing --game, and throws for a number that is
// missing, unreadable or too small; main() answers both with the usage text and exit code 2. A
// --game or --keep with nothing after it falls through to the last branch and returns false as
// well.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](long long lo) {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      const long long v = std::stoll(argv[++i]);
      if (v < lo) throw std::invalid_argument(a + " must be at least " + std::to_string(lo));
      return v;
    };
    if (a == "--game" && i + 1 < argc) o.game = argv[++i];
    else if (a == "--lines") o.lines = value(1);
    else if (a == "--seed") o.seed = static_cast<std::uint64_t>(value(0));
    else if (a == "--session-lines") o.session_lines = value(10);
    else if (a == "--jobs") o.jobs = static_cast<int>(value(1));
    else if (a == "--timeout-ms") o.timeout_ms = static_cast<int>(value(100));
    else if (a == "--keep" && i + 1 < argc) o.keep = argv[++i];
    else if (a == "--no-id-check") o.check_ids = false;
    else if (a == "--") {
      // Everything after the bare -- goes to the game unread, even words that look like the
      // fuzzer's own options.
      o.game_args.assign(argv + i + 1, argv + argc);
      break;
    } else return false;
  }
  return !o.game.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    if (!parse(argc, argv, options)) {
      std::cerr << kUsage;
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "fuzz_driver: " << e.what() << "\n" << kUsage;
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);  // a game that dies must not take the fuzzer with it
  const auto start = std::chrono::steady_clock::now();
  // Holds the temporary directory until main() returns, when its destructor removes it.
  Run run(options);
  const Totals t = run.go();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz_driver: seed %llu: %lld lines in %lld sessions, %.1f s: %lld crashes, %lld hangs, "
              "%lld malformed replies, %lld replies without their id, %lld with an id not given, %lld bad exits, "
              "%lld sanitizer reports; %lld refused (%lld of them failures inside the game)\n",
              static_cast<unsigned long long>(options.seed), t.lines, t.sessions, seconds, t.crashes, t.hangs,
              t.malformed, t.missing_ids, t.stray_ids, t.bad_exits, t.sanitizer_reports, t.refused, t.inside_game);
  std::printf("  lines by kind (answered ok):");
  for (const auto& [kind, n] : t.kinds) {
    // A kind that was never answered ok has no entry here and is printed as 0.
    const auto ok = t.answered.find(kind);
    std::printf(" %s %lld (%lld);", kind.c_str(), n, ok == t.answered.end() ? 0LL : ok->second);
  }
  std::printf("\n");
  // The exit code is 0 for a run without failures, 1 when a session failed and 2, above, for bad
  // arguments.
  return t.failed() ? 1 : 0;
}
