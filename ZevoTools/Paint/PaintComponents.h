#pragma once
// The painting module's scene-placeable components.

namespace ZevoTools {

/// Registers ZevoMaterial, RaycastPainter and PainterErasing with the type registry (idempotent).
void registerPaintComponents();

}  // namespace ZevoTools
