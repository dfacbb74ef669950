/*
 * Each accessor returns a reference into one function-local static, so initialisers of globals in
 * other source files can call them without depending on initialisation order. C++ also makes that
 * first construction thread-safe.
 */
#include "ZevoTools/ReadyVeriables.h"

namespace ZevoTools {
namespace {

struct Values {
  Predicate trueFunc = [] { return true; };
  Callback emptyAction = [] {};
  std::shared_ptr<const engine::Curve> easeIn = threeKeys(0.35f, 0.5f);
  std::shared_ptr<const engine::Curve> easeOut = threeKeys(0.4f, 0.55f);
  std::shared_ptr<const engine::Curve> linear = threeKeys(0.5f, 0.5f);

  // Fixes the ends at (0, 0) and (1, 1), leaving the middle key to the caller: easeIn passes
  // (0.35, 0.5), reaching half the value at 35% of the time.
  static std::shared_ptr<const engine::Curve> threeKeys(float midTime, float midValue) {
    return std::make_shared<const engine::Curve>(
        engine::Curve{engine::Keyframe{0, 0}, engine::Keyframe{midTime, midValue}, engine::Keyframe{1, 1}});
  }
};

const Values& values() {
  static const Values v;  // all members at once, on the first read of any
  return v;
}

}  // namespace

const Predicate& ReadyVeriables::TrueFunc() { return values().trueFunc; }
const Callback& ReadyVeriables::EmptyAction() { return values().emptyAction; }
const std::shared_ptr<const engine::Curve>& ReadyVeriables::EaseIn() { return values().easeIn; }
const std::shared_ptr<const engine::Curve>& ReadyVeriables::EaseOut() { return values().easeOut; }
const std::shared_ptr<const engine::Curve>& ReadyVeriables::Linear() { return values().linear; }

}  // namespace ZevoTools
