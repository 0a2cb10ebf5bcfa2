#include "platform/ui/binding.h"

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform::ui {

namespace {

// Not looked up yet, or looked up on a component that is no longer its target.
bool needs_lookup(const MethodBinding& b) {
  return b.lookup.state == BindingLookup::State::NotYet || b.lookup.on.get() != b.target.get();
}

void look_up(Component& widget, std::string_view event, MethodBinding& b) {
  b.lookup = {};
  Component* target = b.target.get();
  b.lookup.on = Handle<Component>(target);
  if (!target) {
    b.lookup.state = BindingLookup::State::NotFound;
    log_error("ui: object \"{}\": {} {} binding \"{}\": no target", widget.object().path(), widget.type_name(),
              event, b.method);
    return;
  }
  b.lookup.method = find_method(*target, b.method);
  if (!b.lookup.method) {
    b.lookup.state = BindingLookup::State::NotFound;
    log_error("ui: object \"{}\": {} {} binding \"{}\" on {}: no such method", widget.object().path(),
              widget.type_name(), event, b.method, target->type_name());
    return;
  }
  b.lookup.state = BindingLookup::State::Found;
}

// Looks up what is due; a binding whose target is gone is left for call_bindings to drop.
void look_up_due(Component& widget, std::string_view event, std::vector<MethodBinding>& bindings) {
  for (MethodBinding& b : bindings)
    if (!b.target.expired() && needs_lookup(b)) look_up(widget, event, b);
}

void call_found(const MethodBinding& b, std::span<const MethodArg> extra) {
  if (b.lookup.state != BindingLookup::State::Found) return;
  // The method captures its component: call it only while that very component is the live target.
  Component* target = b.target.get();
  if (!target || b.lookup.on.get() != target) return;
  std::vector<MethodArg> args = b.args;
  args.insert(args.end(), extra.begin(), extra.end());
  try {
    b.lookup.method(MethodCall(args));
  } catch (const std::invalid_argument& e) {
    log_error("ui: {}.{} refused its arguments: {}", target->type_name(), b.method, e.what());
  }
}

}  // namespace

void resolve_bindings(GameObject& object) {
  // Index loops here and below: a lookup runs the target's describe(), which is not ours to trust.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component& c = *object.components()[i];
    if (auto* carrier = dynamic_cast<BindingCarrier*>(&c))
      carrier->visit_bindings([&](std::string_view event, std::vector<MethodBinding>& list) { look_up_due(c, event, list); });
  }
}

void call_bindings(Component& widget, std::string_view event, std::vector<MethodBinding>& bindings,
                   std::span<const MethodArg> extra) {
  // A target never comes back, and widgets often outlive theirs (the joystick goes at a fall while
  // its area keeps taking drags): drop such bindings instead of reporting them on every event.
  // This happens before any call, since a call may load a scene and take the list with it.
  std::erase_if(bindings, [&](const MethodBinding& b) {
    if (!b.target.expired()) return false;
    log_info("ui: object \"{}\": the target of {} {} binding \"{}\" is gone; the binding is dropped",
             widget.object().path(), widget.type_name(), event, b.method);
    return true;
  });
  look_up_due(widget, event, bindings);
  // A call may change the list (a scene rewiring its buttons); walk a copy. A target that goes
  // during the walk is skipped here and dropped, with its one line, at the next event.
  const std::vector<MethodBinding> copy = bindings;
  for (const MethodBinding& b : copy) call_found(b, extra);
}

std::vector<BindingReport> list_bindings(World& world) {
  std::vector<BindingReport> out;
  for (std::size_t i = 0; i < world.objects().size(); ++i) {
    GameObject& o = *world.objects()[i];
    if (o.destroying()) continue;
    resolve_bindings(o);
    for (std::size_t k = 0; k < o.components().size(); ++k) {
      Component& c = *o.components()[k];
      auto* carrier = dynamic_cast<BindingCarrier*>(&c);
      if (!carrier) continue;
      carrier->visit_bindings([&](std::string_view event, std::vector<MethodBinding>& list) {
        for (const MethodBinding& b : list) {
          Component* target = b.target.get();
          const bool resolved = b.lookup.state == BindingLookup::State::Found && target && b.lookup.on.get() == target;
          out.push_back({o.path(), std::string(c.type_name()), std::string(event),
                         target ? std::string(target->type_name()) : std::string(), b.method, resolved});
        }
      });
    }
  }
  return out;
}

}  // namespace platform::ui
