/*
 * Turns a held button into one brush operation per frame: update() casts a ray and hands the hit
 * to the Painter call picked by the brush's mode and erase flag, keeping no stroke state between
 * frames.
 */
#include "ZevoTools/Paint/RaycastPainter.h"

#include "ZevoTools/Mathmatic.h"
#include "ZevoTools/Paint/Painter.h"
#include "ZevoTools/ReadyVeriables.h"
#include "engine/loop/Input.h"

namespace ZevoTools::Paint {

void RaycastPainter::describe(engine::TypeBuilder<RaycastPainter>& t) { t.field("brush", &RaycastPainter::brush); }

void RaycastPainter::update() {
  if (!engine::Input::getMouseButton(0)) return;
  engine::RaycastHit hit;
  if (!Mathmatic::RaycastFromCamera(hit, kReach, static_cast<engine::LayerMask>(ReadyVeriables::Ground),
                                    engine::QueryTriggerInteraction::Ignore))
    return;

  // A set erase flag paints and a clear one erases; in texture mode the erase is a square.
  switch (brush.paintMode) {
    case PaintMode::Circale:
      if (brush.erase) Painter::PaitCircale(hit, brush.radius, brush.color);
      else Painter::EraseCircale(hit, brush.radius);
      break;
    case PaintMode::Cube:
      if (brush.erase) Painter::PaitCube(hit, brush.widthHeight, brush.color);
      else Painter::EraseCube(hit, brush.widthHeight);
      break;
    // Erasing in this mode takes its side from widthHeight, not from the decal's size, so that
    // field matters here too.
    case PaintMode::Texture:
      if (brush.erase) Painter::PaintTexture(hit, brush.Decal.get());
      else Painter::EraseCube(hit, brush.widthHeight);
      break;
  }
}

}  // namespace ZevoTools::Paint
