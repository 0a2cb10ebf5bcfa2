// A renderer's own set of named colours, such as "_Color".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform::render {

/// Named colour properties of one renderer. Every material starts with "_Color" white.
class Material {
 public:
  Material() { colors_.emplace_back("_Color", Color::white()); }

  /// Sets a colour property, adding it when it is new.
  void set_color(std::string_view name, Color c);
  /// The colour of a property; white for a property the material does not have.
  Color color(std::string_view name = "_Color") const;
  bool has_color(std::string_view name) const;
  /// Counts every change, so that caches know when to refresh.
  std::uint64_t version() const { return version_; }

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::uint64_t version_ = 0;
};

}  // namespace platform::render
