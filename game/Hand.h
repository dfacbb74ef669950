#pragma once
// One of the two hands: hits characters it touches, plays the hit sound, and sends itself home
// through the punch controller a tenth of a second after each contact.

#include <memory>
#include <string>

#include "engine/records/Audio.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class Hand : public engine::SceneComponent {
 public:
  bool isRight = false;
  engine::AssetPath clip;                   ///< the hit sound
  engine::Ref<engine::AudioSource> source;  ///< plays `clip`

  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  /// Sends the hand home (scheduled by name 0.1 s after a contact).
  void Delay();

  static void describe(engine::TypeBuilder<Hand>& t);

 private:
  /// `clip` loaded once (again when the path changes); null when no clip is set.
  std::shared_ptr<engine::AudioClip> loadedClip();

  float soundDelay = 0;  // seconds until the hit sound may play again
  std::shared_ptr<engine::AudioClip> clipCache;
  std::string clipCachePath;
};

}  // namespace skyfist
