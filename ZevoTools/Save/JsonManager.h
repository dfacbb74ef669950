#pragma once
// JSON text files of plain objects on the device: one object per file, or a list of objects as
// one file per element ("<folder><index><name>").
//
// A stored type opts in by declaring its fields once, as components do:
//
//   struct PlayerState {
//     int level = 0;
//     std::string nick;
//     static void describe(engine::TypeBuilder<PlayerState>& t) {
//       t.field("level", &PlayerState::level).field("nick", &PlayerState::nick);
//     }
//   };
//   JsonManager::Save(state, "Player/", "state.json");
//   std::optional<PlayerState> s = JsonManager::Load<PlayerState>("Player/", "state.json");
//
// Folders: a folder argument that begins with the application's data folder is used as it
// stands; any other is appended to SavesFolder(). Names are appended unchanged, so folder
// arguments normally end with "/" and names carry their extension.
//
// Writes never leave a half-written file: a file is written to a temporary beside it, flushed
// and renamed over the old one. A list saved under the save folder is written into a hidden
// folder beside its own and swapped in whole, so a failure part way keeps the list that was
// there. Errors of the file system and of the conversion are thrown, as
// std::filesystem::filesystem_error, nlohmann::json::exception or engine::SceneFileError.
//
// Reads take regular files only: a FIFO or a device of a file's name, a file above
// kMaxSaveFileBytes (refused before it is read), a NUL byte and text after the object are
// refused with a SceneFileError naming the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools::Save {

/// The largest file read back: a stored object is a few kilobytes; this leaves room for long
/// lists of fields while a planted huge file is refused without being read.
constexpr std::uint64_t kMaxSaveFileBytes = 16ull * 1024 * 1024;

namespace detail {

/// Whether a folder argument names a folder of the application's data folder.
bool isDataPath(const std::string& path);
/// The folder a folder argument stands for (the data path itself, or save folder + path).
std::string folderOf(const std::string& path);
/// Makes sure the save folder and the folder of `path` exist; existing files are left alone.
void checkPath(const std::string& path);
/// Replaces `file` with `text` through a flushed temporary and a rename.
void writeFileDurably(const std::string& file, const std::string& text);
/// The whole text of `file`, or nothing when no file of that name exists (a folder of that name
/// neither). Anything else that is not a regular file, or one above kMaxSaveFileBytes, is
/// refused with a SceneFileError.
std::optional<std::string> readFileIfExists(const std::string& file);
/// Writes list element texts as folderOf(path) + index + name (see JsonManager::SaveList).
void writeList(const std::string& path, const std::string& name, const std::vector<std::string>& texts);
/// The number of files (not folders) directly inside `folder`; 0 when it is missing.
std::size_t countFiles(const std::string& folder);

template <class T>
constexpr bool kStorable = std::is_class_v<T> && !std::is_base_of_v<engine::Object, T> &&
                           std::is_default_constructible_v<T> && engine::HasDescribeStruct<T>::value;

/// The pretty-printed JSON object of the declared fields of `obj`, to be written as `file`. A NaN
/// or infinite number is refused with a SceneFileError naming the file and the field: JSON has
/// no such numbers and the reader would refuse what came out, so nothing is written.
template <class T>
std::string toJsonText(const T& obj, const std::string& file) {
  engine::SaveContext ctx(false);
  ctx.setFiniteOnly(true);
  ctx.setShortFloats(true);  // 0.86, not 0.8600000143051147: the same float when read back
  try {
    return engine::jsonText(engine::saveFields(engine::structInfo<T>(), &obj, ctx), 2) + "\n";
  } catch (const engine::NonFiniteNumberError& e) {
    throw engine::SceneFileError(file, e.place(), "the number is not finite and cannot be stored; nothing was written");
  }
}

/// A new T with the declared fields present in `text` filled in. Members the type does not
/// declare are skipped, so files of a build with more fields stay readable.
template <class T>
T fromJsonText(const std::string& text, const std::string& file) {
  // The parser takes a NUL byte for the end of the text: what follows would pass unseen.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw engine::SceneFileError(file, "byte " + std::to_string(nul + 1), "a NUL byte, which JSON text cannot hold");
  const engine::Json root = engine::Json::parse(text);
  engine::LoadContext ctx(file);
  ctx.expect(root.is_object(), "an object of fields", root);
  T obj{};
  for (const engine::FieldInfo& f : engine::structInfo<T>().fields) {
    auto it = root.find(f.name);
    if (it == root.end()) continue;
    ctx.push(f.name);
    f.load(&obj, *it, ctx);
    ctx.pop();
  }
  return obj;
}

}  // namespace detail

/// A lazily read list: every walk (each begin()) checks the folder, counts its files and reads
/// the elements of indices below that count that exist, in index order.
template <class T>
class JsonList {
 public:
  struct Sentinel {};

  /// One walk over the stored elements; an input iterator.
  class Iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    /// The current element.
    const T& operator*() const { return *current_; }
    /// A pointer to the current element.
    const T* operator->() const { return &*current_; }
    /// Steps to the next element.
    Iterator& operator++() {
      advance();
      return *this;
    }
    /// Steps to the next element.
    void operator++(int) { advance(); }
    /// True once the walk has passed the last element.
    friend bool operator==(const Iterator& it, Sentinel) { return !it.current_; }

   private:
    friend class JsonList;
    Iterator(std::string folder, std::string name, std::size_t count)
        : folder_(std::move(folder)), name_(std::move(name)), count_(count) {
      advance();
    }
    void advance() {
      current_.reset();
      while (index_ < count_) {
        const std::string file = folder_ + std::to_string(index_++) + name_;
        if (auto text = detail::readFileIfExists(file)) {
          current_ = detail::fromJsonText<T>(*text, file);
          return;
        }
      }
    }

    std::string folder_, name_;
    std::size_t count_ = 0;
    std::size_t index_ = 0;
    std::optional<T> current_;
  };

  /// Starts a new walk from index 0.
  Iterator begin() const {
    detail::checkPath(path_);
    const std::string folder = detail::folderOf(path_);
    const std::size_t count = detail::countFiles(folder);
    if (engineObjects_ != nullptr) engineObjects_->reserve(count);
    return Iterator(folder, name_, count);
  }
  /// The end of any walk.
  Sentinel end() const { return {}; }

 private:
  friend class JsonManager;
  JsonList(std::string path, std::string name, std::vector<T>* engineObjects)
      : path_(std::move(path)), name_(std::move(name)), engineObjects_(engineObjects) {}

  std::string path_, name_;
  std::vector<T>* engineObjects_;
};

/// Static operations of the save store; it keeps no state of its own.
class JsonManager {
 public:
  /// The app's persistent data folder followed by "/Saves/", worked out on each call.
  static std::string SavesFolder();

  /// Writes `obj` as the file folderOf(path) + name, replacing any earlier content.
  template <class T>
  static void Save(const T& obj, const std::string& path, const std::string& name) {
    static_assert(detail::kStorable<T>, "stored types are plain structs with describe()");
    const std::string text = detail::toJsonText(obj, detail::folderOf(path) + name);
    CheckPath(path);
    detail::writeFileDurably(detail::folderOf(path) + name, text);
  }

  /// The object stored as folderOf(path) + name, or nothing when there is no such file. The
  /// folder is created either way.
  template <class T>
  static std::optional<T> Load(const std::string& path, const std::string& name) {
    static_assert(detail::kStorable<T>, "stored types are plain structs with describe()");
    CheckPath(path);
    const std::string file = detail::folderOf(path) + name;
    if (auto text = detail::readFileIfExists(file)) return detail::fromJsonText<T>(*text, file);
    return std::nullopt;
  }

  /// Writes element i as folderOf(path) + i + name. Under the save folder the list replaces the
  /// whole content of its folder; a data-path folder keeps its other files.
  template <class T>
  static void SaveList(const std::string& path, const std::string& name, const std::vector<T>& obj) {
    static_assert(detail::kStorable<T>, "stored types are plain structs with describe()");
    std::vector<std::string> texts;
    texts.reserve(obj.size());
    const std::string folder = detail::folderOf(path);
    for (std::size_t i = 0; i < obj.size(); ++i)
      texts.push_back(detail::toJsonText(obj[i], folder + std::to_string(i) + name));
    detail::writeList(path, name, texts);
  }

  /// The stored list, read while it is walked (see JsonList). When `engineObjects` is given,
  /// each walk reserves room in it for the counted files; it must outlive the walks.
  template <class T>
  static JsonList<T> LoadList(const std::string& path, const std::string& name, std::vector<T>* engineObjects = nullptr) {
    static_assert(detail::kStorable<T>, "stored types are plain structs with describe()");
    return JsonList<T>(path, name, engineObjects);
  }

  /// Creates suredPath + each "/"-separated prefix of desiredPath as folders, stopping at an
  /// empty part or an existing file; returns suredPath + desiredPath. Asks for a higher process
  /// priority first and goes on silently when refused.
  static std::string EnsurePath(const std::string& suredPath, const std::string& desiredPath);

 private:
  static void CheckPath(const std::string& path) { detail::checkPath(path); }
};

}  // namespace ZevoTools::Save
