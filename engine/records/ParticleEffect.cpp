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
  plays_.push_back({Time::time(), node().position(), startColor});
  playing_ = true;
}

void ParticleEffect::stop() { playing_ = false; }

bool ParticleEffect::isPlaying() const {
  if (!playing_) return false;
  return looping || Time::time() - plays_.back().time < lifetime;
}

}  // namespace engine
