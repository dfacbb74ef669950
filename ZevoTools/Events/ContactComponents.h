#pragma once
// Registration of the contact components (Events and Collision groups).

namespace ZevoTools {

/// Registers CollisionEnterEvent, CollisionExitEvent, TrigerEnterEvent and TriggerExitEvent
/// with the engine's type registry (idempotent).
void registerContactComponents();

}  // namespace ZevoTools
