#pragma once
// Program-wide state: the static fields, counters and lists that outlive a scene load but must
// not outlive a run. Each layer has one reset of its own that puts its part back as a fresh
// program has it (engine::resetEngineState here; ZevoTools::resetToolkitState, the game's
// resetGameState). A layer adds its reset here when it is first used, and the last Engine to go
// runs them all, so nothing made under one engine lives on under the next. The headless runner
// and the test fixtures call the layers' resets themselves.

namespace engine {

class ProgramState {
 public:
  /// Adds a layer's reset; adding one twice keeps one.
  static void addReset(void (*reset)());
  /// Runs every added reset, the last added first, then the engine's own.
  static void resetAll();
};

/// The engine layer's program-wide state as at the start: the tap marks, the service clients, the sound.
void resetEngineState();

}  // namespace engine
