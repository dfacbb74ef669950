#include "engine/device/Paths.h"

#include <cstdlib>
#include <system_error>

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

void setDataPath(fs::path path) { dataOverride() = std::move(path); }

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
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) return refuse("cannot resolve data folder " + root.string() + ": " + ec.message());
  // weakly_canonical follows every symlink that exists, so a link pointing outside shows here.
  const fs::path full = fs::weakly_canonical(base / rel, ec);
  if (ec) return refuse("cannot resolve asset path " + text + ": " + ec.message());
  if (!isPrefix(base, full)) return refuse("asset path leaves the data folder: " + text);
  return full;
}

std::optional<fs::path> resolveAsset(std::string_view relative, std::string* whyNot) {
  return resolveUnder(dataPath(), relative, whyNot);
}

}  // namespace engine::paths
