// Small components that write down which hooks ran, for the core's tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace core_test {

/// A shared journal of hook calls, as "name:hook" lines.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public platform::Component {
  TILEFALL_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string label = "") : label_(std::move(label)) {}
  std::function<void(Recorder&)> when_created, when_first_frame, when_frame, when_physics;
  int frames = 0, physics_steps = 0;

 protected:
  std::string who() const { return label_.empty() ? object().name() : label_; }
  void note(const char* hook) { journal().push_back(who() + ":" + hook); }
  void on_created() override {
    note("created");
    if (when_created) when_created(*this);
  }
  void on_shown() override { note("shown"); }
  void on_first_frame() override {
    note("first");
    if (when_first_frame) when_first_frame(*this);
  }
  void on_physics_step() override {
    ++physics_steps;
    note("physics");
    if (when_physics) when_physics(*this);
  }
  void on_frame() override {
    ++frames;
    note("frame");
    if (when_frame) when_frame(*this);
  }
  void on_hidden() override { note("hidden"); }
  void on_destroyed() override { note("destroyed"); }

 private:
  std::string label_;
};

/// The journal's lines that end with `hook`, in order.
inline std::vector<std::string> lines_with(const std::string& hook) {
  std::vector<std::string> out;
  for (auto& l : journal())
    if (l.size() > hook.size() && l.compare(l.size() - hook.size(), hook.size(), hook) == 0) out.push_back(l);
  return out;
}

}  // namespace core_test
