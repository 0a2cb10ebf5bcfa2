#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

using namespace platform;

namespace {

// Silences standard error for one test and gives it back after.
struct QuietLog {
  QuietLog() { set_log_quiet(true); }
  ~QuietLog() { set_log_quiet(false); }
};

}  // namespace

TEST(Log, ListenersHearEveryLineOnceFromTheNextLineOnAndNotAfterTheyAreRemoved) {
  QuietLog quiet;
  std::vector<std::string> heard;
  const int id = add_log_listener([&](LogLevel, std::string_view t) { heard.emplace_back(t); });
  log_info("one {}", 1);
  log_warning("two");
  remove_log_listener(id);
  log_error("three");
  EXPECT_EQ(heard, (std::vector<std::string>{"one 1", "two"}));
  remove_log_listener(id);  // a second removal does nothing
}

TEST(Log, AListenerMayRemoveItselfAndAddAnotherWhileItHearsALine) {
  QuietLog quiet;
  int self_heard = 0, added_heard = 0, later = 0, added = 0;
  int self = 0;
  self = add_log_listener([&](LogLevel, std::string_view) {
    ++self_heard;
    remove_log_listener(self);
    added = add_log_listener([&](LogLevel, std::string_view) { ++added_heard; });
  });
  const int after = add_log_listener([&](LogLevel, std::string_view) { ++later; });
  log_info("first");
  EXPECT_EQ(self_heard, 1);
  EXPECT_EQ(added_heard, 0) << "a listener added during a line waits for the next";
  EXPECT_EQ(later, 1) << "the listeners after the one that went still hear the line";
  log_info("second");
  EXPECT_EQ(self_heard, 1);
  EXPECT_EQ(added_heard, 1);
  EXPECT_EQ(later, 2);
  remove_log_listener(added);
  remove_log_listener(after);
}

TEST(Log, ThreadsLogWhileListenersComeAndGoAndNoRemovedListenerHearsALine) {
  QuietLog quiet;
  constexpr int kThreads = 4, kLines = 400, kRounds = 200;
  std::atomic<int> total{0};
  // The listener that stays counts every line; the churned ones tell if they are heard too late.
  const int steady = add_log_listener([&](LogLevel, std::string_view) { total.fetch_add(1, std::memory_order_relaxed); });
  std::atomic<bool> start{false};
  std::vector<std::thread> loggers;
  for (int t = 0; t < kThreads; ++t)
    loggers.emplace_back([&, t] {
      while (!start.load()) std::this_thread::yield();
      for (int i = 0; i < kLines; ++i) log_info("battle {} line {}", t, i);
    });
  std::atomic<int> late_calls{0};
  start = true;
  for (int round = 0; round < kRounds; ++round) {
    // Plain state the listener writes: unlocked, it would race with the owner's read below.
    struct Churned {
      bool removed = false;
      int heard = 0;
    } churned;
    const int id = add_log_listener([&churned, &late_calls](LogLevel, std::string_view) {
      if (churned.removed) late_calls.fetch_add(1);
      ++churned.heard;
    });
    remove_log_listener(id);
    churned.removed = true;
    churned.heard = -1;
  }
  for (auto& t : loggers) t.join();
  remove_log_listener(steady);
  EXPECT_EQ(total.load(), kThreads * kLines) << "every line heard once by the listener that stayed";
  EXPECT_EQ(late_calls.load(), 0) << "no listener heard a line after its removal returned";
}
