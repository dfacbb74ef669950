#include "app/Autoplayer.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/DiamondBox.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/StageManager.h"

namespace skyfist {
namespace {

using engine::SceneNode;
using engine::Vec3;

constexpr float kBlueClearance = 1.6f;  // how far from any blue member a careful tap lands
constexpr int kFramesBetweenTaps = 8;

struct Seen {
  Vec3 position;
  std::int64_t frame;
};

// Last seen positions, for a velocity estimate. One table per run is enough: ids never repeat.
// It holds the members of the last look only (see forgetUnseen), so a long run does not pile up
// the members of every level played.
std::unordered_map<engine::ObjectId, Seen>& seen() {
  static std::unordered_map<engine::ObjectId, Seen> table;
  return table;
}

Vec3 velocityOf(const Character& c, std::int64_t frame) {
  Vec3 p = c.node().position();
  auto& table = seen();
  auto it = table.find(c.id());
  Vec3 v{};
  if (it != table.end() && it->second.frame < frame) {
    float dt = static_cast<float>(frame - it->second.frame) /
               static_cast<float>(engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60);
    if (dt > 0) v = (p - it->second.position) / dt;
  }
  table[c.id()] = {p, frame};
  return v;
}

// Drops the members that the look at `frame` did not see: dead, or gone with their scene.
void forgetUnseen(std::int64_t frame) {
  auto& table = seen();
  for (auto it = table.begin(); it != table.end();) {
    if (it->second.frame != frame) it = table.erase(it);
    else ++it;
  }
}

// The hand that a punch at `point` would use: the nearer one, ties to the left.
bool nearerIsRight(const PounchManager& pm, Vec3 point) {
  float dR = engine::distance(pm.rightHand->position(), point);
  float dL = engine::distance(pm.leftHand->position(), point);
  return dR < dL;
}

// Seconds a hand takes from where it is to a punch at `point`: up, then down.
float flightTime(const PounchManager& pm, bool right, Vec3 point) {
  Vec3 hand = (right ? pm.rightHand : pm.leftHand)->position();
  Vec3 up{point.x, hand.y + pm.idleHeight * 5, point.z};
  float path = engine::distance(hand, up) + engine::distance(up, Vec3{point.x, point.y + pm.idleHeight, point.z});
  return path / (pm.pounchSpeed > 0 ? pm.pounchSpeed : 1);
}

}  // namespace

bool Autoplayer::chooseTarget(engine::Vec2& screen) {
  StageManager* sm = StageManager::instance.tryGet();
  PlayerController* rig = PlayerController::instance.tryGet();
  PounchManager* pm = PounchManager::instance.tryGet();
  engine::Camera* cam = engine::Camera::main();
  if (!sm || !rig || !pm || !cam || sm->win || rig->moving || !pm->rightHand || !pm->leftHand) return false;
  if (sm->stageIndex < 0 || sm->stageIndex >= static_cast<int>(sm->stages.size())) return false;

  const std::int64_t frame = engine::Time::frameCount();
  std::vector<const Character*> reds, blues;
  std::unordered_map<engine::ObjectId, Vec3> velocity;
  for (Character* c : engine::Engine::current().activeScene().findObjectsOfType<Character>()) {
    velocity[c->id()] = velocityOf(*c, frame);
    (c->isBlue ? blues : reds).push_back(c);
  }
  forgetUnseen(frame);
  const std::vector<const Character*>& wanted = mode_ == Mode::Careful ? reds : blues;
  // A treasure box in reach comes first: it stands still and gives coins.
  std::vector<Vec3> boxes;
  for (DiamondBox* box : engine::Engine::current().activeScene().findObjectsOfType<DiamondBox>())
    if (box->node().getComponent<engine::Collider>()) boxes.push_back(box->node().position());

  // Members of the current stage first: the others may be out of range or about to move.
  const Stage& stage = sm->stages[static_cast<std::size_t>(sm->stageIndex)];
  CharacterSpawner* side = (mode_ == Mode::Careful ? stage.redSpawner : stage.blueSpawner).tryGet();

  float best = std::numeric_limits<float>::max();
  bool found = false;
  Vec3 pmPos = pm->node().position();
  for (Vec3 b : boxes) {
    bool right = nearerIsRight(*pm, b);
    if (pm->state(right) != PounchManager::HandState::idle || engine::distance(pmPos, b) > pm->range * 0.95f) continue;
    Vec3 s = cam->worldToScreenPoint(b);
    if (s.z <= 0 || !engine::Screen::contains({s.x, s.y})) continue;
    if (engine::UiButton::buttonAt(engine::Engine::current().activeScene(), {s.x, s.y})) continue;
    screen = engine::Vec2{s.x, s.y};
    return true;
  }
  for (const Character* c : wanted) {
    if (side && !c->node().isChildOf(side->node())) continue;
    Vec3 p = c->node().position();
    Vec3 v = velocity[c->id()];
    bool right = nearerIsRight(*pm, p);
    Vec3 aim = p + v * flightTime(*pm, right, p);
    right = nearerIsRight(*pm, aim);
    if (pm->state(right) != PounchManager::HandState::idle) continue;
    if (engine::distance(pmPos, aim) > pm->range * 0.95f) continue;
    if (mode_ == Mode::Careful) {
      bool clear = true;
      float t = flightTime(*pm, right, aim);
      for (const Character* b : blues) {
        Vec3 bp = b->node().position() + velocity[b->id()] * t;
        if (engine::distance(Vec3{bp.x, 0, bp.z}, Vec3{aim.x, 0, aim.z}) < kBlueClearance) clear = false;
      }
      if (!clear) continue;
    }
    // A person taps only what is on the screen, and not through a button (the button takes it).
    Vec3 s = cam->worldToScreenPoint(aim);
    if (s.z <= 0 || !engine::Screen::contains({s.x, s.y})) continue;
    if (engine::UiButton::buttonAt(engine::Engine::current().activeScene(), {s.x, s.y})) continue;
    float score = engine::distance(pmPos, aim);
    if (score < best) {
      best = score;
      screen = engine::Vec2{s.x, s.y};
      found = true;
    }
  }
  return found;
}

bool Autoplayer::chooseButton(engine::Vec2& screen) {
  StageManager* sm = StageManager::instance.tryGet();
  if (!sm || !sm->winUI || !sm->winUI->activeInHierarchy()) {
    panelSince_ = -1;
    return false;
  }
  const std::int64_t frame = engine::Time::frameCount();
  if (panelSince_ < 0) panelSince_ = frame;
  // Wait for the count-up, as a person reads the result before going on.
  if (levelsWon_ + 1 >= levels_ || frame - panelSince_ < std::max(sm->deadRedCount(), sm->deadBlueCount()) + 30)
    return false;
  SceneNode* next = sm->winUI->findChild("Next Button");
  if (!next || !next->getComponent<engine::UiButton>()) return false;
  ++levelsWon_;
  panelSince_ = -1;
  screen = engine::Vec2{next->position().x, next->position().y};
  return true;
}

void Autoplayer::poll(std::int64_t frame, engine::RawInput& out) {
  if (held_ && frame >= releaseAt_) held_ = false;
  engine::Vec2 at;
  if (!held_ && frame >= nextTapAllowed_ && (chooseButton(at) || chooseTarget(at))) {
    held_ = true;
    pointer_ = at;
    releaseAt_ = frame + 1;
    nextTapAllowed_ = frame + kFramesBetweenTaps;
  }
  out.pointerHeld = held_;
  out.pointer = pointer_;
}

}  // namespace skyfist
