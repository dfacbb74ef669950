/*
 * Returns the toolkit's static state to its starting values and registers that reset with the
 * engine; resetting the painter's texture pointer also gives up its share of ownership.
 */
#include "ZevoTools/ProgramState.h"

#include "ZevoTools/InputListenner.h"
#include "ZevoTools/Paint/Painter.h"
#include "ZevoTools/RandomReal.h"
#include "ZevoTools/Tween/Tween.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/ProgramState.h"

namespace ZevoTools {

void resetToolkitState() {
  Tween::Tweens::reset();
  Update::ZevoUpdate::resetLists();
  Paint::Painter::zevoMaterial = nullptr;
  Paint::Painter::texture2D.reset();
  Paint::Painter::pCoord = {};
  Paint::Painter::xStart = 0;
  Paint::Painter::yStart = 0;
  InputPogo::mouseVelocity = {};
  RandomReal::tryCount = 0;
}

void addToolkitReset() {
  // A function-local static is initialised once, so later calls add nothing.
  static const bool added = (engine::ProgramState::addReset(&resetToolkitState), true);
  (void)added;
}

}  // namespace ZevoTools
