// A scene's wiring from a widget event to a public method of a component.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/handle.h"

namespace platform::ui {

/// Calls `method` on `target` with `args` (and whatever the event adds after them). The method
/// is found by name through the component's describe().
struct MethodBinding {
  Handle<Component> target;
  std::string method;
  std::vector<MethodArg> args;
};

/// Calls one binding. A target that is gone, an unknown method or arguments that the method
/// refuses give one log line and false; nothing is thrown.
bool call_binding(const MethodBinding& binding, std::span<const MethodArg> extra = {});

/// Calls every binding in order; stops nothing when one fails. A binding whose target is gone is
/// taken out of the list with one log line, so a widget that outlives its target stays quiet.
void call_bindings(std::vector<MethodBinding>& bindings, std::span<const MethodArg> extra = {});

}  // namespace platform::ui
