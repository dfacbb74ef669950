#pragma once
// The toolkit's program-wide state.

namespace ZevoTools {

/// Puts the toolkit's program-wide state back as a fresh program has it: the scheduler's lists
/// and ticking component, every tween and timer, the painter's last hit, the pointer read-outs.
/// No task's end callback runs. The last engine to go calls it (see engine/loop/ProgramState.h).
void resetToolkitState();

/// Adds resetToolkitState to the engine's resets (idempotent); the toolkit calls it when it is
/// first used.
void addToolkitReset();

}  // namespace ZevoTools
