// The key-value settings store: string, int and float values by key, kept in one file.
//
// Writes go to disk at once and atomically (a temporary file of its own name, flushed, renamed over
// the old one, the folder flushed), so a crash at any moment leaves the old or the new contents.
// Writing a value that is already stored does no disk work. One running game writes a folder: the
// first store to open it holds an advisory lock on settings.json.lock for its lifetime; a store
// opened while another process holds it reads the file, keeps its changes in memory and says so
// once. What the store promises, and how it is tested: docs/settings.md.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

/// What a platform adds to the store where files alone do not keep settings: a browser tab, whose
/// folder lives in the browser's storage and whose lock on it is the page's to take.
struct SettingsKeeper {
  /// Asked once by each store on a folder it would write: false makes it read and save nothing, as
  /// when another running game holds the folder's lock.
  std::function<bool(const std::filesystem::path& folder)> may_write;
  /// Told after each change reaches the folder (a write, or a bad file moved aside), so that the
  /// platform can carry it to its own storage.
  std::function<void(const std::filesystem::path& folder)> changed;
};

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  /// An in-memory store that never touches the disk.
  SettingsStore() = default;
  /// A store kept in `directory`/settings.json; the folder is created if it is missing. A file that
  /// cannot be read (not JSON, not a regular file, larger than kMaxFileBytes) gives defaults, one
  /// log line, and is moved aside; a folder of that name is left alone and the store keeps to memory.
  /// A stored number outside its type's range is left out with one log line.
  explicit SettingsStore(std::filesystem::path directory);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The largest settings file that is read.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  /// A missing key, or a key of another type, reads "" or 0.
  std::string get_string(std::string_view key) const;
  int get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  bool has(std::string_view key) const { return values_.count(std::string(key)) != 0; }

  /// Invalid UTF-8 in a string is replaced, so nothing unreadable reaches the file.
  void set_string(std::string_view key, std::string_view value);
  void set_int(std::string_view key, int value);
  /// A NaN or an infinity is not stored (one log line; the old value stays).
  void set_float(std::string_view key, float value);

  const std::map<std::string, Value>& values() const { return values_; }
  /// The file behind the store, or empty for an in-memory one.
  const std::filesystem::path& file() const { return file_; }
  /// How many times the file has been written (for tests and tools).
  int writes() const { return writes_; }
  /// Whether changes reach the file: false for an in-memory store, when another running game
  /// holds the folder, or when settings.json is not a file.
  bool saves() const { return !file_.empty() && saving_; }

  /// The folder the game keeps its settings in: `--settings-dir`, then TILEFALL_SETTINGS_DIR,
  /// then the user's data folder ($XDG_DATA_HOME/tilefall, or ~/.local/share/tilefall).
  static std::filesystem::path default_directory(std::optional<std::string> flag_dir);

  /// Gives stores opened from now on the platform's keeper; an empty one leaves settings to files.
  static void set_keeper(SettingsKeeper keeper);

 private:
  void set(std::string_view key, Value value);
  void take_folder();
  void load();
  void read(const std::string& text);
  void move_aside(const std::string& problem);
  void save();
  void tell_keeper() const;

  std::map<std::string, Value> values_;
  std::filesystem::path file_;
  int writes_ = 0;
  bool saving_ = true;
  struct FolderLock;
  std::shared_ptr<FolderLock> lock_;
};

}  // namespace platform
