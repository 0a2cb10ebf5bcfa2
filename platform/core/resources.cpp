/*
 * Finds files and text for resource names, and language names for locale strings. A name is
 * checked first, then tried under one root folder after another until a regular file turns up;
 * loading text goes through the same lookup. The folder list is built on first use and shared by
 * later lookups. The language half is separate: it picks an environment variable and reduces its
 * value to a code for a table.
 */
#include "platform/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/core/log.h"

#ifndef TILEFALL_SOURCE_ASSETS
#define TILEFALL_SOURCE_ASSETS ""
#endif

namespace platform {

namespace {
std::filesystem::path executable_dir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p.parent_path();
}

// Joining a path with an absolute one discards the root, hence the test for a leading slash. Whole
// parts are compared, so "a..b" passes while "a/../b" is refused.
bool safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  const std::filesystem::path p(name);
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

std::vector<std::filesystem::path>& Resources::roots() {
  // Built once: later changes to TILEFALL_ASSETS go unnoticed, but callers can edit the list
  // through the reference.
  static std::vector<std::filesystem::path> r = [] {
    std::vector<std::filesystem::path> out;
    if (const char* env = std::getenv("TILEFALL_ASSETS"); env && *env) out.emplace_back(env);
    if (auto dir = executable_dir(); !dir.empty()) out.push_back(dir / "assets");
    if (*TILEFALL_SOURCE_ASSETS) out.emplace_back(TILEFALL_SOURCE_ASSETS);
    return out;
  }();
  return r;
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view name,
                                                        std::initializer_list<std::string_view> extensions,
                                                        bool log_missing) {
  if (!safe_name(name)) {
    log_error("resources: refused the resource name \"{}\" (absolute or leaves the asset folder)", name);
    return std::nullopt;
  }
  // Root order outranks extension order: "x.png" in the first root beats a plain "x" in the
  // second.
  for (const auto& root : roots()) {
    std::error_code ec;
    const auto base = root / std::string(name);
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (auto ext : extensions) {
      auto with = base;
      // Appends without adding a dot or replacing an extension: "a.b" with ".png" becomes
      // "a.b.png".
      with += std::string(ext);
      if (std::filesystem::is_regular_file(with, ec)) return with;
    }
  }
  if (log_missing) log_warning("resources: no resource named \"{}\"", name);
  return std::nullopt;
}

std::optional<std::string> Resources::load_text(std::string_view name) {
  auto path = resolve(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    log_error("resources: cannot read {}", path->string());
    return std::nullopt;
  }
  std::stringstream s;
  // An empty file inserts nothing and sets the stream's fail bit, yet still yields an empty
  // string, not nullopt.
  s << in.rdbuf();
  return s.str();
}

std::string language_from_locale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // The cast matters because tolower is undefined for negative char values.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::pair<const char*, const char*> known[] = {
      {"en", "English"}, {"ko", "Korean"},   {"ja", "Japanese"}, {"zh", "Chinese"},
      {"fr", "French"},  {"de", "German"},   {"es", "Spanish"},  {"it", "Italian"},
      {"pt", "Portuguese"}, {"ru", "Russian"},  {"sv", "Swedish"},  {"nl", "Dutch"},
      {"pl", "Polish"},  {"tr", "Turkish"},  {"ar", "Arabic"},   {"hi", "Hindi"}};
  for (auto& [c, n] : known)
    if (code == c) return n;
  // The C locale ("C", "C.UTF-8", "POSIX") says nothing of a language: English, the game's own.
  if (code.empty() || code == "c" || code == "posix") return "English";
  // Not one the game names: keep it apart from English so that nothing English-only applies.
  return "Unknown";
}

std::string language_from_environment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v && std::string_view(v) != "C" && std::string_view(v) != "POSIX")
      return language_from_locale(v);
  return "English";
}

}  // namespace platform
