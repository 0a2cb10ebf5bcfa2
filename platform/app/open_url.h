// Opening a web address in the user's browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// True for an absolute http:// or https:// address with a host and no spaces or control
/// characters; everything else (file:, javascript:, intent:, relative paths...) is refused.
bool is_openable_url(std::string_view url);

/// Opens `url` with the system's browser through SDL_OpenURL (never through a shell). A refused
/// address logs one line and opens nothing. Returns whether the browser was asked.
bool open_url(std::string_view url);

/// Replaces what open_url hands accepted addresses to (tests and headless runs); an empty
/// function restores SDL_OpenURL.
void set_url_opener(std::function<bool(const std::string&)> opener);

}  // namespace platform
