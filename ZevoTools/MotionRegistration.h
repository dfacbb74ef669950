#pragma once
// Registration of the motion modules' scene-placeable components.

namespace ZevoTools {

/// Registers the motion components with the engine's type registry (idempotent). The motion
/// modules have none yet: their tasks are made in code, and CharacterAgent is a base class that
/// game components derive from and register themselves.
void registerMotionComponents();

}  // namespace ZevoTools
