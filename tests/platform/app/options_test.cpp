// The command line: what each flag sets, and a clear error for every bad argument.
#include <gtest/gtest.h>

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
