#pragma once
// The game's program-wide state.

namespace skyfist {

/// Puts the game's program-wide state back as a fresh program has it: every component's
/// `instance`, the score, the coins, the label counter, the first-start and finish flags. The
/// last engine to go calls it (see engine/loop/ProgramState.h); so do the headless runner and the
/// game's test fixtures.
void resetGameState();

}  // namespace skyfist
