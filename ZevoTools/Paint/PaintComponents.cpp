/*
 * Adds the three painting components to the type registry, each under a string equal to its class
 * name, which lookups by name depend on.
 */
#include "ZevoTools/Paint/PaintComponents.h"

#include "ZevoTools/Paint/PainterErasing.h"
#include "ZevoTools/Paint/RaycastPainter.h"
#include "ZevoTools/Paint/ZevoMaterial.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools {

void registerPaintComponents() {
  using namespace ZevoTools::Paint;
  engine::TypeRegistry::add<ZevoMaterial>("ZevoMaterial");
  engine::TypeRegistry::add<RaycastPainter>("RaycastPainter");
  engine::TypeRegistry::add<PainterErasing>("PainterErasing");
}

}  // namespace ZevoTools
