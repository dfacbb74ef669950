#pragma once
// Registration of the scheduling module's scene-placeable components.

namespace ZevoTools {

/// Registers ZevoUpdate with the type registry and the toolkit's shaders (idempotent).
void registerSchedulingComponents();

}  // namespace ZevoTools
