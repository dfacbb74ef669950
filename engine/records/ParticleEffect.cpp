/*
 * Records each play as a time, place and colour, and derives from the newest record whether the
 * effect still plays. Old records are trimmed only when a new play arrives, and firstPlay_ takes
 * up the number dropped so that the total count stays right.
 */
#include "engine/records/ParticleEffect.h"

#include "engine/loop/Time.h"

namespace engine {

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
  t.field("startColor", &ParticleEffect::startColor)
      .field("burstCount", &ParticleEffect::burstCount)
      .field("lifetime", &ParticleEffect::lifetime)
      .field("speed", &ParticleEffect::speed)
      .field("size", &ParticleEffect::size)
      .field("looping", &ParticleEffect::looping)
      .field("playOnAwake", &ParticleEffect::playOnAwake);
}

void ParticleEffect::start() {
  if (playOnAwake) play();
}

void ParticleEffect::play() {
  const float now = Time::time();
  if (plays_.size() >= kPlayHistory) {
    // Drop the oldest plays whose particles are all gone (a looping effect draws only its
    // latest play); the kept capacity takes the new one.
    std::size_t over = 0;
    const std::size_t last = plays_.size() - 1;
    // Leaves at least the 8 newest plays: with 16 expired ones, 8 go and firstPlay_ rises by 8. If
    // the oldest is still live in a non-looping effect, nothing goes and the list grows.
    while (over < plays_.size() - kPlayHistory / 2 && ((looping && over < last) || !(now - plays_[over].time < lifetime)))
      ++over;
    if (over > 0) {
      plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(over));
      firstPlay_ += static_cast<int>(over);
    }
  }
  plays_.push_back({now, node().position(), startColor});
  playing_ = true;
}

void ParticleEffect::stop() { playing_ = false; }

bool ParticleEffect::isPlaying() const {
  if (!playing_) return false;
  // back() is valid here, since playing_ is set only after a push and trimming never empties the
  // list.
  return looping || Time::time() - plays_.back().time < lifetime;
}

}  // namespace engine
