// Reads of a world's event record that many tests share: the events of one kind, as names, lines,
// details or frames, and how many there were.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/world.h"

namespace recorded {

/// The world's record; reading it changes nothing, so fixtures' const reads may take it.
inline const std::vector<platform::RecordedEvent>& All(const platform::World& world) {
  return const_cast<platform::World&>(world).events().events();
}

/// The names of the events of `kind`, in order.
inline std::vector<std::string> Names(const platform::World& world, std::string_view kind) {
  std::vector<std::string> out;
  for (const auto& e : All(world))
    if (e.kind == kind) out.push_back(e.name);
  return out;
}

/// The events of `kind`, each as its name, followed by `separator` and its detail when it has one.
inline std::vector<std::string> Lines(const platform::World& world, std::string_view kind,
                                      std::string_view separator = " ") {
  std::vector<std::string> out;
  for (const auto& e : All(world))
    if (e.kind == kind) out.push_back(e.detail.empty() ? e.name : e.name + std::string(separator) + e.detail);
  return out;
}

/// The details of the events of `kind` named `name`, in order.
inline std::vector<std::string> Details(const platform::World& world, std::string_view kind, std::string_view name) {
  std::vector<std::string> out;
  for (const auto& e : All(world))
    if (e.kind == kind && e.name == name) out.push_back(e.detail);
  return out;
}

/// The frames of the events of `kind` named `name`, in order.
inline std::vector<std::uint64_t> Frames(const platform::World& world, std::string_view kind, std::string_view name) {
  std::vector<std::uint64_t> out;
  for (const auto& e : All(world))
    if (e.kind == kind && e.name == name) out.push_back(e.frame);
  return out;
}

/// How many events of `kind` are named `name`.
inline int Count(const platform::World& world, std::string_view kind, std::string_view name) {
  return static_cast<int>(Frames(world, kind, name).size());
}

}  // namespace recorded
