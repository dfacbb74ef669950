#pragma once
// The first-run hint: a hand that keeps tapping a red member of the current stage and the line
// "Punch the red crowd. Spare the blue!", shown from the start of play until the first red kill.
// The store remembers that it was seen ("PunchHintSeen" = 1), so it shows once per store: a new
// store (a new device, cleared site data) shows it again. It is drawing only: it takes no taps.

#include "engine/records/TextLabel.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class FirstPunchHint : public engine::SceneComponent {
 public:
  static constexpr const char* kSeenKey = "PunchHintSeen";

  engine::Ref<engine::SceneNode> hand;    ///< the tapping hand (a label with the hand's glyph)
  engine::Ref<engine::TextLabel> ripple;  ///< a ring that spreads from the member at each tap
  float tapPeriod = 1.1f;                 ///< seconds of real time per tap of the hand

  void start() override;
  void update() override;

  static void describe(engine::TypeBuilder<FirstPunchHint>& t);

 private:
  void pointAtRed();
};

}  // namespace skyfist
