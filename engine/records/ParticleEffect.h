#pragma once
// The particle effect record: whether it plays, how often it was played and where, and its
// emission settings. It emits nothing itself; a renderer draws bursts from this state. It emits
// at its node's world position.
//
// A non-looping effect counts as playing for `lifetime` seconds of game time after play().

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class ParticleEffect : public SceneComponent {
 public:
  Rgba startColor = Rgba::white();  ///< colour of newly emitted particles
  int burstCount = 30;              ///< particles per play
  float lifetime = 1;               ///< seconds a particle lives
  float speed = 5;                  ///< start speed, units per second
  float size = 0.2f;                ///< start size, units
  bool looping = false;
  bool playOnAwake = false;         ///< play() at the component's start

  /// One play() call: when (game time), where (world position) and with which colour.
  struct Play {
    float time;
    Vec3 position;
    Rgba color;
  };

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<ParticleEffect>& t);
  void start() override;

  void play();   ///< starts (again) from the node's current world position
  void stop();   ///< stops emitting
  /// Whether a burst is still playing.
  bool isPlaying() const;
  /// How many times the effect was played (tests read it).
  int playCount() const { return static_cast<int>(plays_.size()); }
  const std::vector<Play>& plays() const { return plays_; }  ///< every play, in order
  /// The colour particles start with (same as the field; the toolkit's colour shortcut uses it).
  void setStartColor(Rgba color) { startColor = color; }

 private:
  std::vector<Play> plays_;
  bool playing_ = false;
};

}  // namespace engine
