#include "platform/core/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "platform/core/log.h"

namespace platform {

namespace {
constexpr int kFormatVersion = 1;

bool write_all(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

SettingsStore::SettingsStore(std::filesystem::path directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) log_error("settings: cannot create the folder {}: {}; settings will not be kept", directory.string(), ec.message());
  else file_ = directory / "settings.json";
  load();
}

std::filesystem::path SettingsStore::default_directory(std::optional<std::string> flag_dir) {
  if (flag_dir && !flag_dir->empty()) return *flag_dir;
  if (const char* env = std::getenv("TILEFALL_SETTINGS_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tilefall";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tilefall";
  return std::filesystem::current_path() / "tilefall-settings";
}

std::string SettingsStore::get_string(std::string_view key) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return "";
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return "";
}

int SettingsStore::get_int(std::string_view key) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return 0;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return 0;
}

float SettingsStore::get_float(std::string_view key) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return 0;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return 0;
}

void SettingsStore::set_string(std::string_view key, std::string_view value) {
  std::string text(value);
  if (!utf8::is_valid(text.begin(), text.end())) {
    std::string fixed;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(fixed));
    text = std::move(fixed);
  }
  set(key, std::move(text));
}
void SettingsStore::set_int(std::string_view key, int value) { set(key, value); }
void SettingsStore::set_float(std::string_view key, float value) { set(key, value); }

void SettingsStore::set(std::string_view key, Value value) {
  auto it = values_.find(std::string(key));
  if (it != values_.end() && it->second == value) return;  // unchanged: no disk work
  values_[std::string(key)] = std::move(value);
  save();
}

void SettingsStore::load() {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;  // no file yet: a first start
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();

  std::string problem;
  try {
    const auto doc = nlohmann::json::parse(buffer.str());
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
      problem = "it has no \"values\" object";
    else
      for (auto& [key, entry] : doc["values"].items()) {
        const std::string type = entry.value("type", "");
        const auto& v = entry.contains("value") ? entry["value"] : nlohmann::json();
        if (type == "int" && v.is_number_integer()) values_[key] = v.get<int>();
        else if (type == "float" && v.is_number()) values_[key] = v.get<float>();
        else if (type == "string" && v.is_string()) values_[key] = v.get<std::string>();
        else {
          problem = "the entry \"" + key + "\" is malformed";
          break;
        }
      }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (problem.empty()) return;

  values_.clear();
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  log_error("settings: {} could not be read ({}); starting from defaults, the old file is kept as {}",
            file_.string(), problem, ec ? std::string("(could not be moved)") : aside.string());
}

void SettingsStore::save() {
  if (file_.empty()) return;
  nlohmann::json values = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) values[key] = {{"type", "int"}, {"value", *i}};
    else if (auto* f = std::get_if<float>(&v)) values[key] = {{"type", "float"}, {"value", *f}};
    else values[key] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
  }
  const nlohmann::json doc = {{"version", kFormatVersion}, {"values", values}};
  const std::string data = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    log_error("settings: cannot write {}: {}", tmp.string(), std::strerror(errno));
    return;
  }
  const bool ok = write_all(fd, data) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
    log_error("settings: cannot save {}: {}", file_.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return;
  }
  // Flush the folder so that the rename itself survives a power cut.
  const int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  ++writes_;
}

}  // namespace platform
