#include "game/CharacterSpawner.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/math/MathOps.h"
#include "engine/math/Trig.h"
#include "engine/records/Animator.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneFile.h"
#include "game/Character.h"
#include "game/Direction.h"
#include "game/StageManager.h"

namespace skyfist {

namespace {

// The formation constants keep their authored precision: scenes were tuned against them.
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
constexpr float kRingTurnRate = 0.57f;  // radians per second of game time
constexpr float kSwingBaseRate = 2.0f;  // degrees per second
constexpr engine::Vec3 kMemberScale{0.002599f, 0.00917f, 0.0026f};
constexpr int kTargetFrameRate = 44;

bool gameRunning() {
  const engine::Engine* e = engine::Engine::tryCurrent();
  return e != nullptr && e->isPlaying();
}

engine::Vec3 onRing(engine::Vec3 centre, float theta, float r) {
  return centre + engine::Vec3{engine::math::sin(theta) * r, 0, engine::math::cos(theta) * r};
}

// Local heading towards the ring's centre; the member's own tilt (x, z) stays.
void faceCentre(engine::SceneNode& member, float theta) {
  engine::Vec3 e = member.localEulerAngles();
  e.y = engine::math::atan2(-engine::math::sin(theta), -engine::math::cos(theta)) * kRad2Deg;
  member.setLocalEulerAngles(e);
}

// Turning and swinging rings share this angle: it runs with game time, mirrored when inverse.
float turningAngle(float baseDegrees, float stepDegrees, int position, float gameTime, bool inverse) {
  const float theta = (baseDegrees * kDeg2Rad + stepDegrees * kDeg2Rad * static_cast<float>(position)) +
                      gameTime * kRingTurnRate;
  return inverse ? -theta : theta;
}

}  // namespace

void Size2::describe(engine::TypeBuilder<Size2>& t) { t.field("x", &Size2::x).field("y", &Size2::y); }

void CharacterSpawner::describe(engine::TypeBuilder<CharacterSpawner>& t) {
  t.field("memberTemplate", &CharacterSpawner::memberTemplate)
      .field("characters", &CharacterSpawner::characters)
      .field("size", &CharacterSpawner::size)
      .field("angle", &CharacterSpawner::angle)
      .field("alignment", &CharacterSpawner::alignment)
      .field("segmentCount", &CharacterSpawner::segmentCount)
      .field("segmentDist", &CharacterSpawner::segmentDist)
      .field("radius", &CharacterSpawner::radius)
      .field("radiusChangeAmount", &CharacterSpawner::radiusChangeAmount)
      .field("radiusChangeSpeed", &CharacterSpawner::radiusChangeSpeed)
      .field("circularMoveSpeed", &CharacterSpawner::circularMoveSpeed)
      .field("isCircular", &CharacterSpawner::isCircular)
      .field("isCircular1", &CharacterSpawner::isCircular1)
      .field("isCircular2", &CharacterSpawner::isCircular2)
      .field("isLine0", &CharacterSpawner::isLine0)
      .field("skew", &CharacterSpawner::skew)
      .field("particles", &CharacterSpawner::particles)
      .field("inverseCircular", &CharacterSpawner::inverseCircular)
      .method("Activate", &CharacterSpawner::Activate)
      .method("Create", &CharacterSpawner::Create)
      .method("CreateSquare", &CharacterSpawner::CreateSquare)
      .method("CreateCircular", &CharacterSpawner::CreateCircular)
      .method("CreateLine", &CharacterSpawner::CreateLine)
      .method("Clear", &CharacterSpawner::Clear);
}

void CharacterSpawner::start() {
  currentRadius = radius;
  engine::Time::setTargetFrameRate(kTargetFrameRate);
  if (!characters.empty()) {
    if (const Character* first = characters.front().tryGet()) {
      startSideBlue = first->isBlue;
      startSideKnown = true;
    }
  }
}

void CharacterSpawner::onValidate() {
  // Scene files and clones validate too; the preview is for the editor only, and a half-set
  // component (template not assigned yet) must not stop a scene from loading.
  if (gameRunning()) return;
  try {
    CircularUpdate();
    CircularUpdate1();
    CircularUpdate2(angle);
    LineUpdate();
  } catch (const engine::ReferenceError& e) {
    engine::log::warning("Crowd \"" + node().path() + "\": no formation preview: " + e.what());
  }
}

// --- run time ---------------------------------------------------------------------------------

void CharacterSpawner::Activate() {
  engine::SceneNode* group = node().parent();
  if (Direction* direction = group ? group->getComponent<Direction>() : nullptr) {
    direction->isActive = true;
  } else {
    engine::log::error("Crowd \"" + node().path() + "\" has no Direction on its parent node to set moving");
  }
  for (const engine::Ref<Character>& member : characters) {
    const Character* c = member.tryGet();
    if (c == nullptr) continue;
    engine::Animator* animator = c->node().getComponent<engine::Animator>();
    if (animator == nullptr) animator = c->node().getComponentInChildren<engine::Animator>(true);
    if (animator == nullptr) continue;
    animator->setEnabled(true);
    animator->setTrigger("Walk");
  }
}

engine::Ref<engine::ParticleEffect> CharacterSpawner::GetParticle() {
  // wrap(x, 0) is 0, so a single effect is always handed out; an empty array fails at the index.
  const float last = static_cast<float>(static_cast<int>(particles.size()) - 1);
  const int i = static_cast<int>(engine::math::wrap(static_cast<float>(particleIndex), last));
  ++particleIndex;
  return particles.at(static_cast<std::size_t>(i));
}

void CharacterSpawner::Remove(Character* character) {
  if (character == nullptr) return;
  // Two contacts in one frame remove a member twice: its node is then already on its way out.
  // A second removal neither reports nor counts, so each death is told to the level once.
  if (character->isDestroyed() || character->node().destroyPending()) return;

  if (isMovingFormation()) {
    engine::Objects::destroy(character->node());
    ++removedCharacterCount;
    // The list empties at the report; later removals (none in a sound scene) stay quiet.
    if (!characters.empty() && removedCharacterCount >= static_cast<int>(characters.size())) {
      characters.clear();
      StageManager::instance->OnCharacterDied(character);
    }
    return;
  }

  // Grid: the level's rule reads the list while the dying member is still in it.
  bool listed = false;
  for (auto it = characters.begin(); it != characters.end(); ++it) {
    if (*it == character) {
      listed = true;
      break;
    }
  }
  if (listed) {
    StageManager::instance->OnCharacterDied(character);
    for (auto it = characters.begin(); it != characters.end(); ++it) {
      if (*it == character) {
        characters.erase(it);
        break;
      }
    }
  }
  engine::Objects::destroy(character->node());
}

bool CharacterSpawner::ringListFits() {
  const long long expected = static_cast<long long>(size.x) * segmentCount;
  if (static_cast<long long>(characters.size()) == expected) return true;
  if (!ringMisfitReported) {
    ringMisfitReported = true;
    engine::log::error("Crowd \"" + node().path() + "\" lists " + std::to_string(characters.size()) +
                       " members but its rings hold size.x x segmentCount = " + std::to_string(expected) +
                       "; the formation is not placed");
  }
  return false;
}

bool CharacterSpawner::firstMemberIsBlue() const {
  if (const Character* first = characters.front().tryGet()) return first->isBlue;
  if (startSideKnown) return startSideBlue;
  if (const Character* t = memberTemplate.tryGet()) return t->isBlue;
  return false;
}

namespace {

// Calls place(member's node, ring, position on the ring) for every listed member that exists;
// member k sits on ring k / perRing at position k % perRing, destroyed members keep their index.
template <class Place>
void forEachRingMember(const std::vector<engine::Ref<Character>>& members, int perRing, Place&& place) {
  for (std::size_t k = 0; k < members.size(); ++k) {
    Character* c = members[k].tryGet();
    if (c == nullptr) continue;
    place(c->node(), static_cast<int>(k) / perRing, static_cast<int>(k) % perRing);
  }
}

}  // namespace

void CharacterSpawner::CircularUpdate() {
  if (!isCircular || characters.empty() || segmentCount <= 0) return;
  if (!ringListFits()) return;
  const engine::Vec3 centre = node().position();
  const float gameTime = engine::Time::time();
  forEachRingMember(characters, size.x, [&](engine::SceneNode& member, int ring, int position) {
    const float theta = turningAngle(angle, alignment, position, gameTime, inverseCircular);
    member.setPosition(onRing(centre, theta, radius + segmentDist * static_cast<float>(ring)));
    faceCentre(member, theta);
  });
}

void CharacterSpawner::CircularUpdate1() {
  if (!isCircular1 || characters.empty()) return;
  // The two sides breathe in opposite phase.
  const float phase = firstMemberIsBlue() ? engine::math::kPi : 0.0f;
  currentRadius = radius + engine::math::sin(engine::Time::time() * radiusChangeSpeed + phase) * radiusChangeAmount;
  if (segmentCount <= 0) return;
  if (!ringListFits()) return;
  const engine::Vec3 centre = node().position();
  forEachRingMember(characters, size.x, [&](engine::SceneNode& member, int ring, int position) {
    const float theta = angle * kDeg2Rad + alignment * kDeg2Rad * static_cast<float>(position);
    member.setPosition(onRing(centre, theta, currentRadius + segmentDist * static_cast<float>(ring)));
    faceCentre(member, theta);
  });
}

void CharacterSpawner::CircularUpdate2(float& eulerAngle) {
  if (!isCircular2 || characters.empty()) return;
  if (gameRunning()) angle += engine::Time::deltaTime() * (memberTemplate->isBlue ? -kSwingBaseRate : kSwingBaseRate);
  if (segmentCount <= 0) return;
  if (!ringListFits()) return;
  const engine::Vec3 centre = node().position();
  const float gameTime = engine::Time::time();
  forEachRingMember(characters, size.x, [&](engine::SceneNode& member, int ring, int position) {
    const float theta = turningAngle(angle, alignment, position, gameTime, inverseCircular);
    member.setPosition(onRing(centre, theta, radius + segmentDist * static_cast<float>(ring)));
    // The heading is read per member: the editor passes `angle` itself.
    const engine::Vec3 local = member.localEulerAngles();
    member.setEulerAngles({local.x, eulerAngle, local.z});
  });
}

void CharacterSpawner::LineUpdate() {
  if (!isLine0 || characters.empty()) return;
  const bool blue = memberTemplate->isBlue;
  if (gameRunning()) {
    if (blue) angle += engine::Time::deltaTime() * circularMoveSpeed;
    else angle -= engine::Time::deltaTime() * circularMoveSpeed;
  }
  const float theta = angle * kDeg2Rad;
  const engine::Vec3 step{engine::math::sin(theta) * alignment, 0, engine::math::cos(theta) * alignment};
  const engine::Vec3 centre = node().position();
  const float headingOut = angle + 90;
  const float headingBack = angle + 90 + 180;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    Character* c = characters[k].tryGet();
    if (c == nullptr) continue;
    const bool odd = (k % 2) == 1;
    // Blue: one member at the centre, the rest alternating outwards; red: none at the centre.
    const float n = static_cast<float>(blue ? (k + 1) / 2 : k / 2 + 1);
    const bool forward = blue ? !odd : odd;
    engine::SceneNode& member = c->node();
    member.setPosition(forward ? centre + step * n : centre - step * n);
    const engine::Vec3 world = member.eulerAngles();
    member.setEulerAngles({world.x, odd ? headingBack : headingOut, world.z});
  }
}

void CharacterSpawner::LookPosition(float heading) {
  for (const engine::Ref<Character>& member : characters)
    if (Character* c = member.tryGet()) c->node().setLocalEulerAngles({0, heading, 0});
}

// --- edit time --------------------------------------------------------------------------------

void CharacterSpawner::addMember(engine::SceneNode& clone) {
  Character* c = clone.getComponent<Character>();
  if (c == nullptr) {
    // A clone without its Character could never be listed, hit or cleared again.
    engine::Objects::destroyImmediate(clone);
    engine::log::error("Crowd \"" + node().path() + "\": the member template's clone has no Character");
    return;
  }
  clone.setLocalScale(kMemberScale);
  characters.emplace_back(c);
}

void CharacterSpawner::CreateSquare() {
  Clear();
  const engine::SceneNode& source = memberTemplate->node();
  for (int i = 0; i < size.x; ++i) {
    for (int j = 0; j < size.y; ++j) {
      const engine::Vec3 p = node().position();
      const engine::Vec3 at{p.x + alignment * static_cast<float>(i), p.y, p.z + alignment * static_cast<float>(j)};
      addMember(engine::scenefile::instantiate(source, at, engine::Quat::identity(), &node()));
    }
  }
}

void CharacterSpawner::Create() {
  Clear();
  const engine::SceneNode& source = memberTemplate->node();
  for (int i = 0; i < size.x; ++i) {
    for (int j = 0; j < size.y; ++j) {
      const engine::Vec3 p = node().position();
      const float fi = static_cast<float>(i), fj = static_cast<float>(j);
      const engine::Vec3 at{p.x + alignment * fi + (alignment / skew) * fj, p.y, p.z + alignment * fj};
      addMember(engine::scenefile::instantiate(source, at, engine::Quat::identity(), &node()));
    }
  }
}

void CharacterSpawner::CreateCircular() {
  Clear();
  const engine::SceneNode& source = memberTemplate->node();
  // Position-major, unlike the ring updates: the first update may reshuffle members on the rings.
  for (int i = 0; i < size.x; ++i) {
    const float theta = angle * kDeg2Rad + alignment * kDeg2Rad * static_cast<float>(i);
    for (int j = 0; j < segmentCount; ++j) {
      const float r = radius + segmentDist * static_cast<float>(j);
      const engine::Vec3 at = onRing(node().position(), theta, r);
      addMember(engine::scenefile::instantiate(source, at, engine::Quat::identity(), &node()));
    }
  }
}

void CharacterSpawner::CreateLine() {
  Clear();
  const engine::SceneNode& source = memberTemplate->node();
  for (int i = 0; i < size.x; ++i) addMember(engine::scenefile::instantiate(source, &node(), false));
  LineUpdate();
}

void CharacterSpawner::Clear() {
  for (const engine::Ref<Character>& member : characters)
    if (Character* c = member.tryGet()) engine::Objects::destroyImmediate(c->node());
  characters.clear();
}

}  // namespace skyfist
