#pragma once
// Where the program keeps its files: the persistent data folder (saved settings, saves), the
// application's data folder (assets) and the user's desktop.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::paths {

/// The app's persistent data folder, created on first use. Chosen from, in order: the override of
/// setPersistentDataPath, $SKYFIST_DATA_DIR, $XDG_DATA_HOME/skyfist, $HOME/.local/share/skyfist,
/// and finally "skyfist-data" under the working directory when no home is known.
std::filesystem::path persistentDataPath();
/// Overrides the persistent data folder (the command line's --data-dir); an empty path clears it.
void setPersistentDataPath(std::filesystem::path path);
/// The application's data folder where assets live: the override of setDataPath, else
/// $SKYFIST_ASSETS_DIR, else defaultDataPath().
std::filesystem::path dataPath();
/// Where assets live when nothing overrides it: share/skyfist beside the program's bin folder
/// (<program folder>/../share/skyfist, installed or in the build tree); a build may fix one folder
/// instead (SKYFIST_DEFAULT_ASSETS_DIR); "assets" under the working directory when the program's
/// own path cannot be read.
std::filesystem::path defaultDataPath();
/// The folder of the running program's executable, or empty when it cannot be read.
std::filesystem::path programFolder();
/// Overrides the application's data folder; an empty path clears it.
void setDataPath(std::filesystem::path path);
/// The user's desktop folder: $XDG_DESKTOP_DIR, else $HOME/Desktop. Not created; callers do.
std::filesystem::path desktopPath();
/// Resolves a relative asset path under dataPath(). Refuses empty and absolute paths, ".." that
/// climbs out, and symlinks leading outside the folder; on refusal returns nullopt and, if whyNot
/// is given, writes the reason there. A path let in is kept for the run (until setDataPath): the
/// folder's links are taken as they were when the path was first resolved.
std::optional<std::filesystem::path> resolveAsset(std::string_view relative, std::string* whyNot = nullptr);
/// As resolveAsset, under an explicit root folder.
std::optional<std::filesystem::path> resolveUnder(const std::filesystem::path& root, std::string_view relative,
                                                  std::string* whyNot = nullptr);

}  // namespace engine::paths
