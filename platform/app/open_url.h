// Opening a web address in the user's browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class World;

/// True for an absolute http:// or https:// address with a host and no spaces or control
/// characters; everything else (file:, javascript:, intent:, relative paths...) is refused.
bool is_openable_url(std::string_view url);

/// What became of a request to open a web address.
enum class OpenUrlResult {
  Opened,   // the system's browser was asked to open it
  Refused,  // not an address that is opened (see is_openable_url); nothing was asked
  Failed,   // the system could not open it: no browser, or the opener said no
};

/// Opens `url` with the system's browser through SDL_OpenURL (never through a shell), or in the
/// browser's game in a new tab, and there only an https address (refused otherwise). On a Linux
/// desktop, where SDL reports success even when nothing can open the page, a missing xdg-open
/// fails without asking. Every outcome but Opened logs one line; the caller tells the player.
/// `from` is the world that follows the link, handed on to a replaced opener.
[[nodiscard]] OpenUrlResult open_url(std::string_view url, World* from = nullptr);

/// Replaces what open_url hands accepted addresses to (tests and headless runs); the function
/// returns false when it could not open the page, and is handed the world that asked (or null).
/// An empty function restores SDL_OpenURL.
void set_url_opener(std::function<bool(const std::string&, World*)> opener);

}  // namespace platform
