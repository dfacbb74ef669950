#pragma once
// Registration of the scene-placeable utility and diagnostics components.

namespace ZevoTools {

/// Registers InputListenner, SystemInfoDisplayer, Note, MagicMachine and SelectionBaseHelp with
/// the engine's type registry (idempotent).
void registerUtilityComponents();

}  // namespace ZevoTools
