#include "game/Hand.h"

#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Reflection.h"
#include "game/Character.h"
#include "game/PounchManager.h"

namespace skyfist {

namespace {

constexpr float kSoundInterval = 0.5f;  // seconds between hit sounds of one hand
constexpr float kReturnDelay = 0.1f;    // seconds of game time from a contact to the return

}  // namespace

void Hand::describe(engine::TypeBuilder<Hand>& t) {
  t.field("isRight", &Hand::isRight).field("clip", &Hand::clip).field("source", &Hand::source).method("Delay", &Hand::Delay);
}

void Hand::update() { soundDelay -= engine::Time::deltaTime(); }

void Hand::onTriggerEnter(engine::Collider& other) {
  if (other.isTrigger()) return;

  engine::SceneNode& otherNode = other.node();
  if (otherNode.compareTag("Character")) {
    // soundDelay starts at 0, so a contact on the very first frame stays silent.
    if (soundDelay < 0) {
      source->playOneShot(loadedClip());
      soundDelay = kSoundInterval;
    }
    Character* character = otherNode.getComponent<Character>();
    if (character == nullptr)
      throw engine::NullReferenceError("Node '" + otherNode.path() + "' is tagged Character but has no Character");
    character->Hit(false);
  }

  // Every solid contact schedules its own return; nothing cancels them.
  invoke("Delay", kReturnDelay);
}

void Hand::Delay() { PounchManager::instance->Hit(isRight); }

std::shared_ptr<engine::AudioClip> Hand::loadedClip() {
  if (clip.empty()) return nullptr;
  if (!clipCache || clipCachePath != clip.path) {
    clipCache = engine::AudioClip::load(clip.path);
    clipCachePath = clip.path;
  }
  return clipCache;
}

}  // namespace skyfist
