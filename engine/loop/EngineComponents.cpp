// Registration of the engine layer's component types under the names scene files use.

#include "engine/physics/Physics.h"
#include "engine/records/Animator.h"
#include "engine/records/Audio.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/MeshRenderer.h"
#include "engine/records/ModelRenderer.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Reflection.h"

namespace engine {

void registerEngineComponents() {
  // TypeRegistry::add returns the existing entry for a type seen before, so this is idempotent.
  TypeRegistry::add<Camera>("Camera");
  TypeRegistry::add<Animator>("Animator");
  TypeRegistry::add<ParticleEffect>("ParticleEffect");
  TypeRegistry::add<AudioSource>("AudioSource");
  TypeRegistry::add<TextLabel>("TextLabel");
  TypeRegistry::add<RichTextLabel>("RichTextLabel");
  TypeRegistry::add<CanvasGroup>("CanvasGroup");
  TypeRegistry::add<UiButton>("UiButton");
  TypeRegistry::add<MeshRenderer>("MeshRenderer");
  TypeRegistry::add<ModelRenderer>("ModelRenderer");
  registerPhysicsComponents();
}

}  // namespace engine
