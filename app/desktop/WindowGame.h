#pragma once
// What the runs in a window share (the player's window in WindowRun, the benchmark in BenchRun):
// opening the window and the game in it, one frame of the loop, and the state line. Each run keeps
// its own loop and its own end.
//
// The game lets go of its parts in the order they need: the sound output first, then the
// inspector (its GL objects and the host's events), the engine (the scene before the renderer's
// context) and last the window.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/DataFolder.h"
#include "app/FrontEnd.h"
#include "app/Options.h"
#include "app/desktop/WindowInspector.h"
#include "host/Host.h"
#include "render/Renderer.h"
#include "tools/level/SceneWatch.h"

namespace skyfist {

/// How a run in a window ended: its exit code, or why there was no window to play in (the caller
/// then plays as without a display).
struct WindowResult {
  int exitCode = 0;
  std::optional<std::string> noWindow;
};

class WindowGame {
 public:
  using Clock = std::chrono::steady_clock;

  /// The benchmark's window: no vsync, offscreen when there is no display or no window, the
  /// virtual clock, a fresh data folder, no sound, the inspector only when asked for.
  enum class Kind { Player, Bench };

  /// Opens the window and starts the first level in it; null with `failed` saying why.
  static std::unique_ptr<WindowGame> open(const Options& options, Kind kind, WindowResult& failed);
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  /// One frame: the window's events, the game's frame (unless the inspector holds it), hot reload,
  /// the inspector's panels and the swap. `finishDrawing` waits for the GL drawing itself (the
  /// benchmark counts it). Returns what the frame took in milliseconds, or nothing when the game
  /// is to end (the player quit).
  std::optional<double> step(bool finishDrawing);
  /// Prints the state line when F2 or SIGUSR1 asked for it since the last call.
  void answerStateRequest();

  host::Host& host() { return *host_; }
  engine::Engine& engine() { return *eng_; }
  render::Renderer& renderer() { return *renderer_; }
  const host::HostConfig& config() const { return config_; }
  long long frames() const { return frames_; }

  /// 2 once a scene the game asked for could not be loaded (step() then ends the run), else 0.
  int exitCode() const { return eng_ && eng_->failedRequestedLoad() ? 2 : 0; }

  // Start-up figures, in milliseconds.
  double windowMs = 0, sceneMs = 0, rendererMs = 0;
  double firstFrameMs = -1;  ///< from the program's start to the end of its first frame

 private:
  WindowGame() = default;

  host::HostConfig config_;
  std::unique_ptr<host::Host> host_;
  RunData data_;  ///< the data folder, held (or a scratch one) until the game goes
  std::unique_ptr<engine::Engine> eng_;
  host::PointerInput* pointer_ = nullptr;
  std::optional<InstalledAudio> audio_;
  render::Renderer* renderer_ = nullptr;
  std::unique_ptr<WindowInspector> inspector_;
  std::optional<SceneWatch> watch_;
  void (*previousHandler_)(int) = nullptr;
  bool handlerInstalled_ = false;
  long long frames_ = 0;
};

}  // namespace skyfist
