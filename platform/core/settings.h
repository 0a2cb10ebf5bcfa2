// The key-value settings store: string, int and float values by key, kept in one file.
//
// Writes go to disk at once and atomically (a temporary file, flushed, renamed over the old one,
// the folder flushed), so a crash at any moment leaves the old or the new contents. Writing a value
// that is already stored does no disk work.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  /// An in-memory store that never touches the disk.
  SettingsStore() = default;
  /// A store kept in `directory`/settings.json; the folder is created if it is missing. A file that
  /// cannot be read gives defaults, one log line, and is moved aside.
  explicit SettingsStore(std::filesystem::path directory);

  /// A missing key, or a key of another type, reads "" or 0.
  std::string get_string(std::string_view key) const;
  int get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  bool has(std::string_view key) const { return values_.count(std::string(key)) != 0; }

  /// Invalid UTF-8 in a string is replaced, so nothing unreadable reaches the file.
  void set_string(std::string_view key, std::string_view value);
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);

  const std::map<std::string, Value>& values() const { return values_; }
  /// The file behind the store, or empty for an in-memory one.
  const std::filesystem::path& file() const { return file_; }
  /// How many times the file has been written (for tests and tools).
  int writes() const { return writes_; }

  /// The folder the game keeps its settings in: `--settings-dir`, then TILEFALL_SETTINGS_DIR,
  /// then the user's data folder ($XDG_DATA_HOME/tilefall, or ~/.local/share/tilefall).
  static std::filesystem::path default_directory(std::optional<std::string> flag_dir);

 private:
  void set(std::string_view key, Value value);
  void load();
  void save();

  std::map<std::string, Value> values_;
  std::filesystem::path file_;
  int writes_ = 0;
};

}  // namespace platform
