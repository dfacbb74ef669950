#pragma once
// The layers (SceneNode::layer(), 0..31) that mean something to the code above the engine, named
// once: the renderer, the level tool, the toolkit's ground mask and the tests use these names,
// never the numbers. The physics' own ignore-raycast layer is engine::kIgnoreRaycastLayer
// (engine/physics/Physics.h). Scene files store the numbers: changing one moves every level.

namespace engine {

/// Screen space: meshes on this layer draw over the 3D view, their world position and scale in
/// pixels (the layer the UI's nodes use).
inline constexpr int kUiLayer = 5;
/// The floor a tap's ray meets (ZevoTools::ReadyVeriables::Ground is this layer's mask).
inline constexpr int kFloorLayer = 11;
/// The crowds' patrol markers: met by the groups' sensors, never by tap rays.
inline constexpr int kMarkerLayer = 12;

}  // namespace engine
