#include "platform/ui/binding.h"

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform::ui {

bool call_binding(const MethodBinding& b, std::span<const MethodArg> extra) {
  Component* target = b.target.get();
  if (!target) {
    log_warning("ui: the target of \"{}\" is gone; nothing called", b.method);
    return false;
  }
  Method m = find_method(*target, b.method);
  if (!m) {
    log_error("ui: {} has no method \"{}\"", target->type_name(), b.method);
    return false;
  }
  std::vector<MethodArg> args = b.args;
  args.insert(args.end(), extra.begin(), extra.end());
  try {
    m(MethodCall(args));
  } catch (const std::invalid_argument& e) {
    log_error("ui: {}.{} refused its arguments: {}", target->type_name(), b.method, e.what());
    return false;
  }
  return true;
}

void call_bindings(std::vector<MethodBinding>& bindings, std::span<const MethodArg> extra) {
  // A target never comes back, and widgets often outlive theirs (the joystick goes at a fall while
  // its area keeps taking drags): drop such bindings instead of reporting them on every event.
  // This happens before any call, since a call may load a scene and take the list with it.
  std::erase_if(bindings, [](const MethodBinding& b) {
    if (b.target) return false;
    log_info("ui: the target of \"{}\" is gone; the binding is dropped", b.method);
    return true;
  });
  // A call may change the list (a scene rewiring its buttons); walk a copy. A target that goes
  // during the walk is skipped here and dropped, with its one line, at the next event.
  const std::vector<MethodBinding> copy = bindings;
  for (const auto& b : copy)
    if (b.target) call_binding(b, extra);
}

}  // namespace platform::ui
