// What the driver reads of a request line before it builds the request: the request's "id", taken
// from the line's text so that every reply can carry it (even when the rest of the line is refused),
// and the parse itself, which refuses deep nesting before any tree is built.
#pragma once

#include <string>
#include <string_view>

#include "driver/object_paths.h"

namespace driver {

/// Requests nest no deeper than this (the request object itself is depth 0): a list of points in a
/// "set" is depth 3.
inline constexpr int kMaxRequestDepth = 16;

/// The "id" member of a request line's top-level object.
struct RequestId {
  enum class Kind {
    None,     // the line has no id (or is not an object)
    Echoed,   // a number, a string or null: `text` is its JSON text exactly as sent
    Refused,  // any other kind of value (a list, an object, true or false), or a number too large
              // to read back: `text` says why
  };
  Kind kind = Kind::None;
  std::string text;
};

/// Finds the id of a request line without building anything: one pass over the top-level object,
/// nested values skipped by counting brackets. Where a key is given twice, the last one counts, as
/// the parser has it. `cut` says the line was cut short, so a value that runs to its end may be
/// missing its rest and does not count.
RequestId find_request_id(std::string_view line, bool cut = false);

/// Puts an echoed id first in a reply's JSON object text; any other id leaves the reply as it is.
void put_request_id(std::string& reply, const RequestId& id);

/// Parses a request; throws std::invalid_argument with a clear message when the line is not JSON,
/// nests deeper than kMaxRequestDepth, or holds a number too large to read.
Json parse_request(std::string_view line);

}  // namespace driver
