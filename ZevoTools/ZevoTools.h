#pragma once
// The toolkit's entry points.

namespace ZevoTools {

/// Registers every scene-placeable component type of the toolkit (idempotent).
void registerComponents();

}  // namespace ZevoTools
