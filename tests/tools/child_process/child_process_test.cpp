// Child processes on pipes: lines both ways, every exit reported as it happened, and a process
// that hangs or never ends costing its caller only the time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/child_process/child_process.h"

using tools::ChildProcess;

namespace {

std::string StderrFile() {
  return (std::filesystem::temp_directory_path() /
          ("child_process_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
      .string();
}

}  // namespace

TEST(ChildProcess, LinesSentComeBackInOrderAndTheLinesLeftAtTheCloseGoToRest) {
  ChildProcess cat("/bin/cat", {}, StderrFile());
  ASSERT_EQ(cat.send("first\nsecond\n", 10000), ChildProcess::Wait::Done);
  std::string line;
  ASSERT_EQ(cat.read_line(line, 10000), ChildProcess::Wait::Done);
  EXPECT_EQ(line, "first");
  ASSERT_EQ(cat.send("third\n", 10000), ChildProcess::Wait::Done);
  std::vector<std::string> rest;
  EXPECT_EQ(cat.finish(10000, &rest), 0);
  EXPECT_EQ(rest, (std::vector<std::string>{"second", "third"}));
  EXPECT_FALSE(cat.running());
  EXPECT_EQ(cat.send("late\n", 1000), ChildProcess::Wait::Closed) << "its input is closed";
}

TEST(ChildProcess, AnExitIsItsCodeAKillingSignalIs128AndTheSignalAndAMissingProgram127) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    int exit;
  };
  const Case cases[] = {
      {"a plain exit", "/bin/sh", {"-c", "exit 3"}, 3},
      {"killed by SIGKILL", "/bin/sh", {"-c", "kill -9 $$"}, 128 + 9},
      {"no such program", "/nonexistent/program", {}, 127},
  };
  for (const Case& c : cases) {
    ChildProcess child(c.program, c.args, StderrFile());
    EXPECT_EQ(child.finish(10000), std::optional<int>(c.exit)) << c.what;
  }
}

TEST(ChildProcess, ASilentProcessTimesOutAReadAndOneThatNeverEndsIsKilledWhenFinishRunsOutOfTime) {
  // It holds its own output open and never reads its input, so neither a line nor an end comes.
  ChildProcess idle("/bin/sh", {"-c", "exec tail -f /dev/null"}, StderrFile());
  std::string line;
  EXPECT_EQ(idle.read_line(line, 100), ChildProcess::Wait::TimedOut);
  EXPECT_TRUE(idle.running());
  EXPECT_EQ(idle.finish(200), std::nullopt);
  EXPECT_FALSE(idle.running()) << "killed and reaped";
}

TEST(ChildProcess, AProcessKilledHereReadsAsEndedWithNoExitCode) {
  ChildProcess cat("/bin/cat", {}, StderrFile());
  EXPECT_TRUE(cat.running());
  cat.kill_now();
  EXPECT_FALSE(cat.running());
  std::string line;
  EXPECT_EQ(cat.read_line(line, 1000), ChildProcess::Wait::Closed);
  EXPECT_EQ(cat.finish(1000), std::nullopt);
}
