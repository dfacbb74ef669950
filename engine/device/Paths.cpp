#include "engine/device/Paths.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine::paths {
namespace {

fs::path& persistentOverride() {
  static fs::path p;
  return p;
}

fs::path& dataOverride() {
  static fs::path p;
  return p;
}

/// An environment variable, or empty when unset or empty.
fs::path env(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? fs::path(v) : fs::path();
}

#ifndef SKYFIST_ASSETS_FROM_PROGRAM
#define SKYFIST_ASSETS_FROM_PROGRAM "../share/skyfist"
#endif

bool isPrefix(const fs::path& root, const fs::path& p) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    // A trailing separator shows up as an empty last element; it matches anything.
    if (r->empty() && std::next(r) == root.end()) return true;
    if (q == p.end() || *r != *q) return false;
  }
  return true;
}

// Resolving canonicalises the folder and the path, which asks the file system about every part
// of both; the same paths are resolved again and again (every clone of a template checks the
// model it names), and a browser's in-memory file system answers slowly. A path let in stays let
// in for the run: the answers are kept (refusals are not, so they stay few), up to a bound, and a
// new data folder forgets them.
constexpr std::size_t kKeptResolutions = 4096;

struct Resolutions {
  std::mutex mutex;  // the font is loaded on a thread of its own while a scene loads
  std::unordered_map<std::string, fs::path> kept;  // root, a NUL, the relative path -> full path
};

Resolutions& resolutions() {
  static Resolutions r;
  return r;
}

}  // namespace

fs::path persistentDataPath() {
  fs::path dir = persistentOverride();
  if (dir.empty()) dir = env("SKYFIST_DATA_DIR");
  if (dir.empty()) {
    const fs::path xdg = env("XDG_DATA_HOME");
    if (!xdg.empty()) dir = xdg / "skyfist";
  }
  if (dir.empty()) {
    const fs::path home = env("HOME");
    dir = home.empty() ? fs::path("skyfist-data") : home / ".local" / "share" / "skyfist";
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    // Not fatal: saving will fail later and say so; the game keeps running on defaults.
    log::error("cannot create data folder " + dir.string() + ": " + ec.message());
  }
  return dir;
}

void setPersistentDataPath(fs::path path) { persistentOverride() = std::move(path); }

fs::path dataPath() {
  if (!dataOverride().empty()) return dataOverride();
  const fs::path fromEnv = env("SKYFIST_ASSETS_DIR");
  if (!fromEnv.empty()) return fromEnv;
  static const fs::path fallback = defaultDataPath();
  return fallback;
}

fs::path programFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

fs::path defaultDataPath() {
#ifdef SKYFIST_DEFAULT_ASSETS_DIR
  // A build that puts its assets at one fixed place (the browser build's preloaded files).
  return fs::path(SKYFIST_DEFAULT_ASSETS_DIR);
#else
  // Never the source tree's path: an installed copy must run after the build tree is gone.
  const fs::path folder = programFolder();
  if (folder.empty()) return fs::path("assets");
  return (folder / SKYFIST_ASSETS_FROM_PROGRAM).lexically_normal();
#endif
}

void setDataPath(fs::path path) {
  dataOverride() = std::move(path);
  Resolutions& r = resolutions();
  const std::lock_guard<std::mutex> lock(r.mutex);
  r.kept.clear();
}

fs::path desktopPath() {
  const fs::path xdg = env("XDG_DESKTOP_DIR");
  if (!xdg.empty()) return xdg;
  const fs::path home = env("HOME");
  return home.empty() ? fs::path("Desktop") : home / "Desktop";
}

std::optional<fs::path> resolveUnder(const fs::path& root, std::string_view relative, std::string* whyNot) {
  auto refuse = [&](std::string reason) -> std::optional<fs::path> {
    if (whyNot != nullptr) *whyNot = std::move(reason);
    return std::nullopt;
  };
  const std::string text(relative);
  if (text.empty()) return refuse("empty asset path");
  if (text.find('\0') != std::string::npos) return refuse("asset path contains a NUL byte: " + text);
  const fs::path rel(text);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
    return refuse("asset path must be relative: " + text);
  }
  // Reject ".." outright: even one that stays inside reads as an attempt to climb and is never needed.
  for (const auto& part : rel) {
    if (part == "..") return refuse("asset path must not contain \"..\": " + text);
  }
  std::string key = root.string();
  key += '\0';
  key += text;
  Resolutions& r = resolutions();
  {
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (const auto it = r.kept.find(key); it != r.kept.end()) return it->second;
  }
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) return refuse("cannot resolve data folder " + root.string() + ": " + ec.message());
  // weakly_canonical follows every symlink that exists, so a link pointing outside shows here.
  const fs::path full = fs::weakly_canonical(base / rel, ec);
  if (ec) return refuse("cannot resolve asset path " + text + ": " + ec.message());
  if (!isPrefix(base, full)) return refuse("asset path leaves the data folder: " + text);
  const std::lock_guard<std::mutex> lock(r.mutex);
  if (r.kept.size() >= kKeptResolutions) r.kept.clear();
  r.kept.emplace(std::move(key), full);
  return full;
}

std::optional<fs::path> resolveAsset(std::string_view relative, std::string* whyNot) {
  return resolveUnder(dataPath(), relative, whyNot);
}

}  // namespace engine::paths
