#include "platform/core/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "platform/core/log.h"
#include "platform/core/small_file.h"

namespace platform {

namespace {
constexpr int kFormatVersion = 1;
constexpr const char* kTempPrefix = "settings.json.tmp-";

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

std::string errno_text() { return std::strerror(errno); }

SettingsKeeper& keeper() {
  static SettingsKeeper k;
  return k;
}
}  // namespace

void SettingsStore::set_keeper(SettingsKeeper k) { keeper() = std::move(k); }

void SettingsStore::tell_keeper() const {
  if (keeper().changed) keeper().changed(file_.parent_path());
}

// The advisory lock that makes one running game the writer of a folder: flock() on
// settings.json.lock, held open for as long as a store of this process uses the folder. Stores of
// one process on one folder (a world rebuilt while the old one still stands) share it.
struct SettingsStore::FolderLock {
  int fd = -1;
  pid_t owner = 0;
  bool held = false;
  ~FolderLock() {
    if (fd >= 0) ::close(fd);  // closing the last descriptor releases the lock
  }

  static std::shared_ptr<FolderLock> take(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<FolderLock>> held_here;
    std::error_code ec;
    const std::string key = std::filesystem::weakly_canonical(folder, ec).string();
    const std::lock_guard guard(mutex);
    if (auto it = held_here.find(key); it != held_here.end())
      if (auto lock = it->second.lock(); lock && lock->owner == ::getpid()) return lock;
    auto lock = std::make_shared<FolderLock>();
    lock->owner = ::getpid();
    const std::filesystem::path path = folder / "settings.json.lock";
    lock->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock->fd < 0) {
      // A folder where no lock can be made (read-only, say) is written as best it can be.
      log_warning("settings: cannot lock {}: {}", path.string(), errno_text());
      lock->held = true;
    } else {
      int r;
      while ((r = ::flock(lock->fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
      }
      lock->held = r == 0;
    }
    // Temporary files left by a writer that was stopped half way. Only a store that has just become
    // the folder's writer removes them: no other writer, in this process or another, is at work.
    if (lock->held)
      for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
           it.increment(ec))
        if (it->path().filename().string().starts_with(kTempPrefix)) std::filesystem::remove(it->path(), ec);
    held_here[key] = lock;
    return lock;
  }
};

SettingsStore::SettingsStore(std::filesystem::path directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    log_error("settings: cannot create the folder {}: {}; settings will not be kept", directory.string(), ec.message());
    return;
  }
  file_ = directory / "settings.json";
  take_folder();
  load();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::take_folder() {
  lock_ = FolderLock::take(file_.parent_path());
  if (!lock_->held || (keeper().may_write && !keeper().may_write(file_.parent_path()))) {
    saving_ = false;
    log_warning("settings: another running game keeps {}; this one reads it but saves no changes", file_.string());
  }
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
void SettingsStore::set_float(std::string_view key, float value) {
  // JSON has no NaN or infinity: written, it would read back as a malformed entry and cost every
  // other setting at the next start.
  if (!std::isfinite(value)) {
    log_warning("settings: {} is not a number that can be stored under \"{}\"; the old value is kept", value, key);
    return;
  }
  set(key, value);
}

void SettingsStore::set(std::string_view key, Value value) {
  auto it = values_.find(std::string(key));
  if (it != values_.end() && it->second == value) return;  // unchanged: no disk work
  values_[std::string(key)] = std::move(value);
  save();
}

void SettingsStore::load() {
  // Read only if it is a regular file of a sensible size: a FIFO would block the start, and a link
  // to /dev/zero would be read until memory ran out.
  SmallFile f = read_small_file(file_, kMaxFileBytes);
  switch (f.status) {
    case SmallFile::Status::Missing: return;  // a first start
    case SmallFile::Status::Read: read(f.text); return;
    case SmallFile::Status::Folder:
      saving_ = false;
      log_error("settings: {} is a folder, not a file; it is left as it is, and settings are kept in memory until "
                "the game ends",
                file_.string());
      return;
    case SmallFile::Status::NotReadable: move_aside(f.problem); return;
  }
}

void SettingsStore::read(const std::string& text) {
  std::string problem;
  std::vector<std::string> out_of_range;
  try {
    const auto doc = nlohmann::json::parse(text);
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
      problem = "it has no \"values\" object";
    else
      for (auto& [key, entry] : doc["values"].items()) {
        const std::string type = entry.is_object() ? entry.value("type", "") : "";
        const auto& v = entry.is_object() && entry.contains("value") ? entry["value"] : nlohmann::json();
        if (type == "int" && v.is_number_integer()) {
          // A number the type cannot hold is left out rather than cut down to some other number.
          const bool fits = v.is_number_unsigned()
                                ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                      v.get<std::int64_t>() <= std::numeric_limits<int>::max();
          if (fits) values_[key] = static_cast<int>(v.get<std::int64_t>());
          else out_of_range.push_back(key + " (" + v.dump() + ")");
        } else if (type == "float" && v.is_number()) {
          const double d = v.get<double>();
          if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) values_[key] = static_cast<float>(d);
          else out_of_range.push_back(key + " (" + v.dump() + ")");
        } else if (type == "string" && v.is_string()) {
          values_[key] = v.get<std::string>();
        } else {
          problem = "the entry \"" + key + "\" is malformed";
          break;
        }
      }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) {
    move_aside(problem);
    return;
  }
  if (!out_of_range.empty()) {
    std::string keys;
    for (const auto& k : out_of_range) keys += (keys.empty() ? "" : ", ") + k;
    log_warning("settings: {} holds numbers out of range for their type: {}; they read as their defaults",
                file_.string(), keys);
  }
}

void SettingsStore::move_aside(const std::string& problem) {
  values_.clear();
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + std::to_string(stamp);
  // rename() moves a link or a special file itself, never what it points to.
  const bool moved = ::rename(file_.c_str(), aside.c_str()) == 0;
  log_error("settings: {} could not be read ({}); starting from defaults, the old file is kept as {}",
            file_.string(), problem, moved ? aside.string() : std::string("(could not be moved)"));
  if (moved && saving_) tell_keeper();
}

void SettingsStore::save() {
  if (file_.empty() || !saving_) return;
  nlohmann::json values = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) values[key] = {{"type", "int"}, {"value", *i}};
    else if (auto* f = std::get_if<float>(&v)) values[key] = {{"type", "float"}, {"value", *f}};
    else values[key] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
  }
  const nlohmann::json doc = {{"version", kFormatVersion}, {"values", values}};
  const std::string data = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // A temporary file of its own name, so that no other writer ever writes into the same one.
  std::string tmp = (file_.parent_path() / kTempPrefix).string() + "XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    log_error("settings: cannot write a temporary file beside {}: {}", file_.string(), errno_text());
    return;
  }
  // Its contents reach the disk before the rename makes them the settings, and the folder after.
  const bool ok = write_all(fd, data) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
    log_error("settings: cannot save {}: {}", file_.string(), errno_text());
    ::unlink(tmp.c_str());
    return;
  }
  const int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  ++writes_;
  tell_keeper();
}

}  // namespace platform
