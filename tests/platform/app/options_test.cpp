// The command line: what each flag sets, and a clear error for every bad argument.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <charconv>
#include <cstring>
#include <thread>

#include "platform/app/options.h"

using platform::parse_options;

// The result is tested as a bool before its fields are read, because a refused command line leaves
// nothing to read; ASSERT_TRUE stops the test there and prints the parser's message.
TEST(Options, HeadlessBattleFlagsAreRead) {
  std::string error;
  const auto o = parse_options({"--headless", "--seed", "9", "--battles", "200", "--jobs", "4", "--autopilot", "strong", "--json"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->battles, 200);
  EXPECT_EQ(o->jobs, 4);
  EXPECT_EQ(o->autopilot, "strong");
  EXPECT_TRUE(o->json);
  // An empty command line is valid and yields the defaults. The error string is reused from the
  // call above, so success is judged by the result alone.
  const auto defaults = parse_options({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->battles, 1);
  EXPECT_EQ(defaults->jobs, 0) << "one per core";
  EXPECT_FALSE(defaults->autopilot) << "each mode picks its own: fair headless, nobody in the window";
  const auto rec = parse_options({"--record", "a.tfr"}, error);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->record, "a.tfr");
}

TEST(Options, ThePhoneFlagsAreRead) {
  std::string error;
  const auto o = parse_options({"--gles", "--size", "1080x2340", "--safe-area", "0,96.5,0,48"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->gles);
  EXPECT_EQ(o->size, std::make_pair(1080, 2340));
  // The order is left, top, right, bottom. Exact equality works for these floats because 96.5 and
  // the whole numbers have exact binary forms.
  EXPECT_EQ(o->safe_area, (std::array<float, 4>{0, 96.5f, 0, 48}));
}

// The whole message is compared, so rewording an error in the parser means changing its row here
// too.
TEST(Options, BadArgumentsGetAClearError) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The rows cover a missing value, a value out of range, text that is no number, and flags that
  // exclude one another. "4x" begins with a digit and is still refused, so the entire text has to
  // be a number. 9000 fails because it is above 8192, although the 2000 beside it fits. "nan"
  // needs its own row because a NaN compares false with both ends of a range.
  const Case cases[] = {
      {{"--battles"}, "--battles needs a value"},
      {{"--battles", "0"}, "--battles needs a whole number from 1 to 1000000, not \"0\""},
      {{"--battles", "ten"}, "--battles needs a whole number from 1 to 1000000, not \"ten\""},
      {{"--jobs", "-2"}, "--jobs needs a whole number from 1 to 1000000, not \"-2\""},
      {{"--jobs", "4x"}, "--jobs needs a whole number from 1 to 1000000, not \"4x\""},
      {{"--autopilot", "expert"}, "--autopilot needs off, weak, fair or strong, not \"expert\""},
      {{"--autopilot"}, "--autopilot needs a value"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--replay"}, "--replay needs a value"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay cannot go together (a replay plays the recorded input)"},
      {{"--replay", "a", "--battles", "3"}, "--replay plays one battle, not --battles 3"},
      {{"--replay", "a", "--autopilot", "fair"}, "--replay plays the recorded input; it takes no --autopilot"},
      {{"--seed", "-1"}, "--seed needs a whole number, not \"-1\""},
      {{"--battle", "3"}, "unknown argument \"--battle\" (try --help)"},
      {{"--size", "1080"}, "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"1080\""},
      {{"--size", "1080x-5"}, "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"1080x-5\""},
      {{"--size", "9000x2000"}, "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"9000x2000\""},
      {{"--safe-area", "0,80,0"}, "--safe-area needs four pixel counts from 0 to 4096, LEFT,TOP,RIGHT,BOTTOM, not \"0,80,0\""},
      {{"--safe-area", "0,80,0,40,9"}, "--safe-area needs four pixel counts from 0 to 4096, LEFT,TOP,RIGHT,BOTTOM, not \"0,80,0,40,9\""},
      {{"--safe-area", "0,-8,0,40"}, "--safe-area needs four pixel counts from 0 to 4096, LEFT,TOP,RIGHT,BOTTOM, not \"0,-8,0,40\""},
      {{"--safe-area", "0,nan,0,40"}, "--safe-area needs four pixel counts from 0 to 4096, LEFT,TOP,RIGHT,BOTTOM, not \"0,nan,0,40\""},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a message left by the case before cannot pass for this
    // one's.
    std::string error;
    EXPECT_FALSE(parse_options(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(Options, TheUsageTextNamesEveryHeadlessFlag) {
  const std::string usage = platform::usage_text();
  // The flags are searched for together with their value names, so renaming N in "--battles N"
  // fails here as surely as dropping the flag.
  for (const char* flag : {"--headless", "--battles N", "--jobs J", "--autopilot SKILL", "--json", "--record FILE", "--replay FILE"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(Options, FrameTimesAndThreadCountsBeyondWhatTheGamePlaysGetAClearError) {
  const std::string cores = std::to_string(platform::usable_cores());
  const std::string most = std::to_string(platform::usable_cores() * platform::kJobsPerCore);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--frame-time", "1e-30"}, "--frame-time needs seconds from 0.001 to 0.333, not \"1e-30\""},
      {{"--frame-time", "0.0009"}, "--frame-time needs seconds from 0.001 to 0.333, not \"0.0009\""},
      {{"--frame-time", "inf"}, "--frame-time needs seconds from 0.001 to 0.333, not \"inf\""},
      {{"--frame-time", "nan"}, "--frame-time needs seconds from 0.001 to 0.333, not \"nan\""},
      {{"--frame-time", "0.34"}, "--frame-time needs seconds from 0.001 to 0.333, not \"0.34\""},
      {{"--frame-time", "0"}, "--frame-time needs seconds from 0.001 to 0.333, not \"0\""},
      {{"--jobs", "100000"}, "--jobs 100000 is more threads than this process can use: at most " + most + " (4 for each of the " +
                                 cores + " cores it may run on)"},
      {{"--jobs", std::to_string(platform::usable_cores() * platform::kJobsPerCore + 1)},
       "--jobs " + std::to_string(platform::usable_cores() * platform::kJobsPerCore + 1) +
           " is more threads than this process can use: at most " + most + " (4 for each of the " + cores + " cores it may run on)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_options(c.args, error)) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(error, c.error);
  }
  for (const char* fine : {"0.001", "0.333", "0.02"}) {
    std::string error;
    EXPECT_TRUE(parse_options({"--frame-time", fine}, error)) << fine << ": " << error;
  }
  std::string error;
  const auto most_jobs = parse_options({"--jobs", most}, error);
  ASSERT_TRUE(most_jobs) << error;
  EXPECT_EQ(most_jobs->jobs, platform::usable_cores() * platform::kJobsPerCore);
}

// Fractions are read without the standard library's floating-point from_chars (the browser
// build's library has none), yet exactly as it reads them: the same float, and the same refusals
// of what it does not take (spaces, a plus sign, hexadecimal, anything after the number).
TEST(Options, FractionsAreReadAsFromCharsReadsThem) {
  for (const char* text : {"0.001", "0.333", "0.02", "1e-2", "2.5E-2", ".05", "0.016666666666666666", "0.0166667",
                           "3.33e-1", "0.1000000000000000055511151231257827"}) {
    float expected = 0;
    const char* end = text + std::strlen(text);
    ASSERT_EQ(std::from_chars(text, end, expected).ptr, end) << text;
    std::string error;
    const auto o = parse_options({"--frame-time", text}, error);
    ASSERT_TRUE(o) << text << ": " << error;
    EXPECT_EQ(o->frame_time, expected) << text;
  }
  for (const char* text : {" 0.02", "0.02 ", "+0.02", "0x0.02p1", "-0x1", "0.02s", "", "-", ".", "e-2", "1e", "0,02"}) {
    std::string error;
    EXPECT_FALSE(parse_options({"--frame-time", text}, error)) << '"' << text << '"';
    EXPECT_EQ(error, std::string("--frame-time needs seconds from 0.001 to 0.333, not \"") + text + "\"");
  }
  std::string error;
  const auto o = parse_options({"--safe-area", "0.5,96.25,1e1,48"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->safe_area, (std::array<float, 4>{0.5f, 96.25f, 10.0f, 48.0f}));
}

TEST(Options, TheUsableCoresAreThoseOfTheProcesssAffinity) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(platform::usable_cores(), CPU_COUNT(&set));
  // Pinned to one core, as `taskset -c 0` pins it, on a thread of its own so that the test's
  // other threads keep theirs.
  int pinned = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<int>(sched_getcpu()), &one);
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) pinned = platform::usable_cores();
  }).join();
  EXPECT_EQ(pinned, 1);
}
