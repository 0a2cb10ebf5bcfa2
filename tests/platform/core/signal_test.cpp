#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/signal.h"

using platform::OrderedSignal;

namespace {

enum class Step { First, Second, Third };

/// A listener that writes its name and the argument into a shared log.
struct Listener {
  std::string name;
  std::vector<std::string>* log;
  platform::LifetimeToken life = std::make_shared<platform::Lifetime>();
  const platform::LifetimeToken& lifetime() const { return life; }
  void Heard(int n) { log->push_back(name + std::to_string(n)); }
};

}  // namespace

TEST(OrderedSignal, CallsEachListenerOnceInStepOrderWhateverOrderTheyConnectedIn) {
  std::vector<std::string> log;
  Listener third{"c", &log}, first{"a", &log}, second_one{"b", &log}, second_two{"B", &log};
  OrderedSignal<Step, int> signal;
  signal.connect(Step::Third, third, &Listener::Heard);
  signal.connect(Step::Second, second_one, &Listener::Heard);
  signal.connect(Step::First, first, &Listener::Heard);
  signal.connect(Step::Second, second_two, &Listener::Heard);
  signal.publish(7);
  EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7", "B7", "c7"})) << "one step's listeners in the order they connected";
  EXPECT_EQ(signal.size(), 4u);
}

TEST(OrderedSignal, SkipsAndForgetsAListenerWhoseTargetIsGone) {
  std::vector<std::string> log;
  Listener kept{"kept", &log};
  auto gone = std::make_unique<Listener>(Listener{"gone", &log});
  OrderedSignal<Step, int> signal;
  signal.connect(Step::First, *gone, &Listener::Heard);
  signal.connect(Step::Second, kept, &Listener::Heard);
  gone.reset();  // its lifetime token goes with it
  EXPECT_EQ(signal.size(), 1u);
  signal.publish(1);
  EXPECT_EQ(log, std::vector<std::string>{"kept1"});
}

TEST(OrderedSignal, AListenerConnectedWhileItPublishesWaitsForTheNextPublish) {
  std::vector<std::string> log;
  Listener late{"late", &log};
  OrderedSignal<Step, int> signal;
  struct Connector {
    OrderedSignal<Step, int>* signal;
    Listener* late;
    platform::LifetimeToken life = std::make_shared<platform::Lifetime>();
    const platform::LifetimeToken& lifetime() const { return life; }
    void Heard(int) { signal->connect(Step::Third, *late, &Listener::Heard); }
  } connector{&signal, &late};
  signal.connect(Step::First, connector, &Connector::Heard);
  signal.publish(1);
  EXPECT_TRUE(log.empty());
  signal.publish(2);
  EXPECT_EQ(log, std::vector<std::string>{"late2"});
}
