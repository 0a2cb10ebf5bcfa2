// Where open_url hands an address it has accepted: the system's browser on the desktop and the
// phone (open_url_sdl.cpp), a new tab in the browser that runs the game (open_url_web.cpp).
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Whether this browser is handed addresses of this one's scheme: a browser's game takes https only.
bool system_browser_takes(std::string_view url);

/// Opens an address that is_openable_url accepted; false, with one log line, when nothing opened it.
bool open_in_system_browser(const std::string& url);

}  // namespace platform
