/*
 * Enters the ten event components into the engine's type registry in one call, each under its own
 * class name, so the rest of the program needs no knowledge of the separate component headers.
 */
#include "ZevoTools/EventSystem/EventSystemComponents.h"

#include "ZevoTools/EventSystem/Counter.h"
#include "ZevoTools/EventSystem/DelayedEvent.h"
#include "ZevoTools/EventSystem/DestroyEvent.h"
#include "ZevoTools/EventSystem/MouseUpEvent.h"
#include "ZevoTools/EventSystem/MoveEvent.h"
#include "ZevoTools/EventSystem/Rotate.h"
#include "ZevoTools/EventSystem/RotateEvent.h"
#include "ZevoTools/EventSystem/ScaleEvent.h"
#include "ZevoTools/EventSystem/SetParentEvent.h"
#include "ZevoTools/EventSystem/TransformEvent.h"

namespace ZevoTools {

void registerEventSystemComponents() {
  using namespace EventSystem;
  using engine::TypeRegistry;
  // Nothing checks the string against the template argument, so keep both in step; a new component
  // needs its own line here.
  TypeRegistry::add<Counter>("Counter");
  TypeRegistry::add<DelayedEvent>("DelayedEvent");
  TypeRegistry::add<DestroyEvent>("DestroyEvent");
  TypeRegistry::add<MouseUpEvent>("MouseUpEvent");
  TypeRegistry::add<MoveEvent>("MoveEvent");
  TypeRegistry::add<Rotate>("Rotate");
  TypeRegistry::add<RotateEvent>("RotateEvent");
  TypeRegistry::add<ScaleEvent>("ScaleEvent");
  TypeRegistry::add<SetParentEvent>("SetParentEvent");
  TypeRegistry::add<TransformEvent>("TransformEvent");
}

}  // namespace ZevoTools
