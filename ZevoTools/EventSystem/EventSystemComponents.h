#pragma once
// Registration of the event components (EventSystem group).

namespace ZevoTools {

/// Registers Counter, DelayedEvent, DestroyEvent, MouseUpEvent, MoveEvent, Rotate, RotateEvent,
/// ScaleEvent, SetParentEvent and TransformEvent with the engine's type registry (idempotent).
void registerEventSystemComponents();

}  // namespace ZevoTools
