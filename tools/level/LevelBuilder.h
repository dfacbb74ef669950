#pragma once
// The level tool: builds the five level scenes at edit time (the engine not playing), running the
// crowds' own builders, and saves them as scene files. The scenes are data; this rebuilds them.
//
//   skyfist build-levels [FOLDER]     (default: the assets folder's scenes/)

#include <string>

namespace skyfist {

/// Builds level0.json .. level4.json into `folder`; returns the process exit code.
int buildLevels(const std::string& folder);

}  // namespace skyfist
