#pragma once
// The scene validator: finds the faults of a scene that the game cannot work around (a missing
// reference, a crowd list that does not fit its rings, a reward flight that can never arrive...)
// before anyone plays it. Every scene is checked component by component; a level scene (one that
// holds any of the level's components) is also checked for what a level needs as a whole.
// `skyfist validate FILE...` runs it on scene files.

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace skyfist {

/// One fault of a scene: the file, the node it concerns ("(scene)" for the scene as a whole) and
/// what is wrong.
struct SceneIssue {
  std::string file, nodePath, problem;
};

/// The node path used for faults of the scene as a whole (a component it lacks, say).
inline constexpr const char* kWholeScene = "(scene)";

/// Every fault of `scene`, in scene order after those of the scene as a whole (level scenes only).
std::vector<SceneIssue> validateScene(const engine::Scene& scene, const std::string& fileName);

/// Loads each file at edit time (no start hooks run) and prints one line per fault,
/// "FILE: NODE/PATH: problem"; a file that cannot be loaded prints the loader's message.
/// Returns 0 when every file is clean, 2 otherwise (also when no file is given).
int validateFiles(const std::vector<std::string>& files);

}  // namespace skyfist
