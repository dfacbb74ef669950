/*
 * Each poll first lets follow() switch to the scene file the engine now runs, then compares a
 * fresh stamp of that file with the stored one. A difference leads to reload(), which either swaps
 * the scene or records a refusal. The stamp, the load count and the refusal carry over from one
 * poll to the next.
 */
#include "tools/level/SceneWatch.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace skyfist {

SceneWatch::SceneWatch(engine::Engine& engine) : engine_(engine) { follow(); }

SceneWatch::Stamp SceneWatch::stampOf(const std::filesystem::path& file) {
  Stamp s;
  // The error_code overloads report failure without throwing; a failed read yields the default
  // stamp, so two failures in a row compare equal.
  std::error_code ec;
  s.time = std::filesystem::last_write_time(file, ec);
  if (ec) return {};
  s.size = std::filesystem::file_size(file, ec);
  if (ec) return {};
  s.exists = true;
  return s;
}

bool SceneWatch::follow() {
  if (engine_.sceneLoads() == sceneLoads_) return false;
  sceneLoads_ = engine_.sceneLoads();
  const std::filesystem::path& now = engine_.activeScene().file();
  // The same file loaded again keeps its old stamp, so an edit not yet polled still counts as a
  // change.
  if (now == file_) return false;
  // The game moved to another scene: watch its file as it is now.
  file_ = now;
  stamp_ = file_.empty() ? Stamp{} : stampOf(file_);
  refusal_ = {};
  return true;
}

SceneWatch::Outcome SceneWatch::poll() {
  follow();
  if (file_.empty()) return Outcome::Unchanged;
  const Stamp now = stampOf(file_);
  if (now == stamp_) return Outcome::Unchanged;
  // Stored before the reload, so a refused version is tried once, not on every poll.
  stamp_ = now;
  // A file that is gone for a moment (an editor replacing it) is waited for, not refused.
  if (!now.exists) return Outcome::Unchanged;
  reload();
  return refusal_.failed() ? Outcome::Refused : Outcome::Reloaded;
}

void SceneWatch::reload() {
  const int buildIndex = engine_.activeScene().buildIndex();
  if (buildIndex < 0) return;
  // Copied by value, since the load replaces the scene that owns this camera.
  std::string cameraPath;
  engine::Vec3 cameraPosition;
  engine::Quat cameraRotation;
  if (const engine::Camera* cam = engine::Camera::main()) {
    cameraPath = cam->node().path();
    cameraPosition = cam->node().position();
    cameraRotation = cam->node().rotation();
  }
  if (!engine_.loadSceneNow(buildIndex)) {
    refusal_ = engine_.lastLoadFailure();
    return;
  }
  refusal_ = {};
  sceneLoads_ = engine_.sceneLoads();
  ++reloads_;
  // A camera moved from "Rig/Cam" to "Cam" in the file takes the file's pose instead.
  if (engine::Camera* cam = engine::Camera::main(); cam && !cameraPath.empty() && cam->node().path() == cameraPath) {
    cam->node().setPosition(cameraPosition);
    cam->node().setRotation(cameraRotation);
  }
}

std::string SceneWatch::refusalMessage() const {
  if (!refusal_.failed()) return {};
  std::string where = refusal_.file;
  // File "a" and place "b" give "a: b"; without a file, just "b".
  if (!refusal_.place.empty()) where += (where.empty() ? "" : ": ") + refusal_.place;
  return "scene not reloaded: " + where + ": " + refusal_.reason + " (the running scene stays until the file loads)";
}

}  // namespace skyfist
