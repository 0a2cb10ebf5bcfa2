#pragma once

#include <string>

namespace platform::render {

/// Compiles one shader from the context's version line, a prelude and a body (GL types as plain
/// unsigned, so that this header needs no GL header); 0 with the driver's log in `error` when it
/// does not compile.
unsigned compile_shader(unsigned type, const char* header, const char* prelude, const char* body, std::string& error);

}  // namespace platform::render
