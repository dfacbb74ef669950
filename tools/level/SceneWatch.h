#pragma once
// Hot reload: follows the file of the running scene and reloads the scene when the file changes on
// disk (--watch). The file's modification time and size are read once per poll, which the front
// ends do once per frame, between frames.
//
// A reload keeps the main camera where it was when the new scene's main camera sits at the same
// node path. A file the loader refuses leaves the running scene as it is; the refusal (file, place
// in it, reason) stays available until a later version of the file loads. When the game itself
// loads another scene (the next level), the watch follows that scene's file from then on.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/loop/Engine.h"

namespace skyfist {

class SceneWatch {
 public:
  enum class Outcome { Unchanged, Reloaded, Refused };

  explicit SceneWatch(engine::Engine& engine);

  /// Looks at the file once; reloads the scene when it changed. Call between frames.
  Outcome poll();
  /// Why the file as it is on disk was refused; failed() is false when it loads.
  const engine::Engine::LoadFailure& refusal() const { return refusal_; }
  /// The refusal as one line for people ("FILE: PLACE: REASON; ..."), empty when there is none.
  std::string refusalMessage() const;
  const std::filesystem::path& file() const { return file_; }
  int reloads() const { return reloads_; }

 private:
  struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stampOf(const std::filesystem::path& file);
  bool follow();  // re-reads which file the running scene came from; true when it changed
  void reload();

  engine::Engine& engine_;
  std::filesystem::path file_;
  Stamp stamp_;
  int sceneLoads_ = -1;  // the engine's scene-load count when the file was last taken up
  int reloads_ = 0;
  engine::Engine::LoadFailure refusal_;
};

}  // namespace skyfist
