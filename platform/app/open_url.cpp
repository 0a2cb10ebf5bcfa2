#include "platform/app/open_url.h"

#include <cctype>

#include "platform/app/system_browser.h"
#include "platform/core/log.h"

namespace platform {

namespace {
std::function<bool(const std::string&, World*)>& opener() {
  static std::function<bool(const std::string&, World*)> f;
  return f;
}

// Only s is lowered, so prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool is_openable_url(std::string_view url) {
  if (url.empty() || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  std::string_view rest;
  if (starts_with_nocase(url, "https://")) rest = url.substr(8);
  else if (starts_with_nocase(url, "http://")) rest = url.substr(7);
  else return false;
  // The authority runs to the first '/', '?' or '#' and needs a host.
  const auto end = rest.find_first_of("/?#");
  // With no delimiter end is npos, and substr takes all that is left.
  const std::string_view authority = rest.substr(0, end);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    // A bracketed IPv6 host has colons of its own, so the brackets bound it: "[::1]:8080" gives
    // "::1".
    host = host.substr(1, close - 1);
  } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    host = host.substr(0, colon);
  }
  if (host.empty()) return false;
  // Bytes from 0x80 up pass, so host names written in UTF-8 are accepted.
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '-' || c == '.' || c == ':' || c >= 0x80)) return false;
  return true;
}

OpenUrlResult open_url(std::string_view url, World* from) {
  if (!is_openable_url(url)) {
    // The address may come from anywhere: log it shortened and without control characters.
    std::string shown;
    for (unsigned char c : url.substr(0, 200)) shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    log_warning("links: refused to open \"{}\" (only http and https addresses are opened)", shown);
    return OpenUrlResult::Refused;
  }
  if (!system_browser_takes(url)) {
    log_warning("links: refused to open \"{}\" (this game opens only https addresses)", url);
    return OpenUrlResult::Refused;
  }
  const std::string u(url);
  if (opener()) {
    if (opener()(u, from)) return OpenUrlResult::Opened;
    log_warning("links: the page {} could not be opened", u);
    return OpenUrlResult::Failed;
  }
  return open_in_system_browser(u) ? OpenUrlResult::Opened : OpenUrlResult::Failed;
}

void set_url_opener(std::function<bool(const std::string&, World*)> f) { opener() = std::move(f); }

}  // namespace platform
