#pragma once
// The device's saved settings: int, float and string values under string keys, kept in one JSON
// file {"ints":{}, "floats":{}, "strings":{}}.
//
// - A key holds one value of one kind; setting it as another kind replaces it.
// - Setting a key changes memory only; save() writes the file. A store with unsaved changes also
//   saves itself, best effort, when destroyed, so a clean exit keeps what the game set.
// - save() is atomic: it writes a temporary of this process's own (".<name>.<pid>.tmp"), fsyncs
//   it, renames it over the file and fsyncs the folder, so a crash leaves either the old or the
//   new store, never a half-written one, and two processes saving at once never break each
//   other's save.
// - A missing file is an empty store. A file that cannot be read or parsed is reported on the
//   error log, moved aside to "<file>.corrupt-<n>" and the store starts empty; nothing throws.
//   That includes what is not a regular file (a FIFO, a device), a file above kMaxSettingsBytes
//   (refused before it is read), a NUL byte anywhere and text after the JSON value.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace engine {

/// The largest settings file read: a real store holds a few keys (well under a kilobyte); this
/// leaves room for any number of keys a game may set and keeps a planted huge file from being
/// read at all.
constexpr std::uint64_t kMaxSettingsBytes = 16ull * 1024 * 1024;

class SettingsStore {
 public:
  /// Loads the store from the file (see the notes above for missing and bad files).
  explicit SettingsStore(std::filesystem::path file);
  /// Saves unsaved changes, best effort; failures go to the error log.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The int under key, or def when absent or not an int.
  int getInt(const std::string& key, int def = 0) const;
  /// Stores an int under key (replacing a value of any kind).
  void setInt(const std::string& key, int value);
  /// The float under key; an int under key is returned converted; def when absent or a string.
  float getFloat(const std::string& key, float def = 0.0f) const;
  /// Stores a float under key (replacing a value of any kind). Non-finite values round-trip too.
  void setFloat(const std::string& key, float value);
  /// The string under key, or def when absent or not a string.
  std::string getString(const std::string& key, std::string def = "") const;
  /// Stores a string under key (replacing a value of any kind). Invalid UTF-8 is saved as U+FFFD.
  void setString(const std::string& key, std::string value);
  /// Whether any value is stored under key.
  bool hasKey(const std::string& key) const;
  /// Removes the value under key, if any.
  void deleteKey(const std::string& key);
  /// Removes every value.
  void deleteAll();
  /// Writes the store to its file durably; on failure logs an error naming the file and returns false.
  bool save();
  /// Whether there are changes not yet saved.
  bool dirty() const { return dirty_; }
  /// The file the store reads and writes.
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void quarantine(const std::string& problem);
  void eraseEverywhere(const std::string& key);

  std::filesystem::path file_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::string> strings_;
  bool dirty_ = false;
};

/// The process-wide store at paths::persistentDataPath()/"settings.json", created on first use.
SettingsStore& settings();
/// Points the process-wide store at another file (saving the old one if it has changes). An empty
/// path returns it to the default location on the next settings() call.
void resetSettingsForPath(std::filesystem::path file);

}  // namespace engine
