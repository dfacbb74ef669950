#pragma once
// What a node shows when it shows a model (a .glb under the assets folder, read through
// ModelCache): the whole model, or one named part of it (a door of the gate, one prop of a
// place's file of props).
//
// Placement. The model is drawn at the node's world position and rotation, at its own size in
// metres times `scale`; the node's scale does not stretch it (a crowd member's node carries its
// collider's authoring scale). A part is drawn in its own frame: the part's placement inside the
// file is left out, so the node stands where the part's origin (a door's hinge) goes.
//
// Colour. Parts of the model whose material is "Team" take `color`; the rest keep their own.
//
// Fallback. While the model is drawn, the MeshRenderers on the node and below it are not: they
// are the plain shape that stands in for it. When the model cannot be read, the renderer reports
// it once (file and reason) and draws those plain shapes instead.
//
// Animation. When the node (or its parent) holds an Animator, a skinned model plays the
// controller's state (AnimationSampler.h).

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class ModelRenderer : public SceneComponent {
 public:
  AssetPath model;             ///< e.g. "models/person.glb"
  std::string part;            ///< a node of the model's file by name; "" for the whole model
  Rgba color = Rgba::white();  ///< the colour of the model's "Team" parts
  float scale = 1;             ///< uniform size factor
  bool visible = true;         ///< drawn at all (besides the component's enabled flag)

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<ModelRenderer>& t);
};

}  // namespace engine
