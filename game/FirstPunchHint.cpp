#include "game/FirstPunchHint.h"

#include <algorithm>
#include <cmath>

#include "engine/device/SettingsStore.h"
#include "engine/loop/Time.h"
#include "engine/math/Trig.h"
#include "engine/scene/Camera.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/StageManager.h"

namespace skyfist {

namespace {

constexpr float kFingerBelow = 85;  // pixels from the member's feet to the fingertip's rest
constexpr float kTapDepth = 45;     // how far the hand travels into each tap
constexpr float kRippleAboveFeet = 40;

}  // namespace

void FirstPunchHint::describe(engine::TypeBuilder<FirstPunchHint>& t) {
  t.field("hand", &FirstPunchHint::hand)
      .field("ripple", &FirstPunchHint::ripple)
      .field("tapPeriod", &FirstPunchHint::tapPeriod);
}

void FirstPunchHint::start() {
  if (engine::settings().getInt(kSeenKey, 0) == 1) node().setActive(false);
  else pointAtRed();
}

void FirstPunchHint::update() {
  const StageManager* level = StageManager::instance.tryGet();
  if (level && level->deadRedCount() > 0) {
    engine::SettingsStore& store = engine::settings();
    store.setInt(kSeenKey, 1);
    store.save();
    node().setActive(false);
    return;
  }
  pointAtRed();
}

// The hand sits under the first red member of the stage that is on the screen, its finger up
// towards the member, and dips into it once a period.
void FirstPunchHint::pointAtRed() {
  if (!hand) return;
  const StageManager* level = StageManager::instance.tryGet();
  engine::Camera* camera = engine::Camera::main();
  bool placed = false;
  if (level && camera && !level->win && level->stageIndex >= 0 &&
      level->stageIndex < static_cast<int>(level->stages.size())) {
    const CharacterSpawner* reds = level->stages[static_cast<std::size_t>(level->stageIndex)].redSpawner.tryGet();
    for (std::size_t i = 0; reds && !placed && i < reds->characters.size(); ++i) {
      const Character* c = reds->characters[i].tryGet();
      if (!c) continue;
      const engine::Vec3 s = camera->worldToScreenPoint(c->node().position());
      if (!(s.z > 0) || !engine::Screen::contains({s.x, s.y})) continue;
      const float phase = std::fmod(engine::Time::unscaledTime() / (tapPeriod > 0.05f ? tapPeriod : 1.0f), 1.0f);
      // Down fast, back up slowly: a tap, not a wobble.
      const float dip = phase < 0.25f ? phase / 0.25f : phase < 0.5f ? 1 - (phase - 0.25f) / 0.25f : 0;
      hand->setPosition({s.x, s.y - kFingerBelow - (1 - dip) * kTapDepth, 0});
      const float scale = 1 - 0.12f * dip;
      hand->setLocalScale({scale, scale, scale});
      if (ripple) {
        // From the moment the finger is down, a ring spreads from the member and fades.
        const float spread = phase < 0.25f ? 0 : std::min(1.0f, (phase - 0.25f) / 0.5f);
        ripple->node().setPosition({s.x, s.y + kRippleAboveFeet, 0});
        const float r = 0.5f + spread;
        ripple->node().setLocalScale({r, r, r});
        ripple->color.a = phase < 0.25f ? 0 : 1 - spread;
      }
      placed = true;
    }
  }
  if (hand->activeSelf() != placed) hand->setActive(placed);
  if (ripple && ripple->node().activeSelf() != placed) ripple->node().setActive(placed);
}

}  // namespace skyfist
