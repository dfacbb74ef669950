#pragma once
// An audio output that plays through a Mixer: what a host's sound device feeds from. The game's
// calls (play, music, mutes) arrive here; the device asks render() for blocks. A device that
// calls render() from its own thread overrides lock()/unlock() so the two never meet; render()
// itself takes no lock (the device already holds it while it asks).

#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/records/Audio.h"

namespace engine {

class MixerOutput : public AudioOutput {
 public:
  /// A mixer at `sampleRate` with `maxVoices` voices; the effects bus starts at kEffectsVolume.
  explicit MixerOutput(int sampleRate = 44100, int maxVoices = kDefaultVoices);

  static constexpr int kDefaultVoices = 16;       // more at once adds nothing but noise
  static constexpr float kEffectsVolume = 0.75f;  ///< the effects bus's volume to begin with

  /// Plays a copy of the clip once on the effects bus (a bare reference may not outlive the call).
  void playOneShot(const AudioClip& clip, float volume, Vec3 position) override;
  /// Starts the clip on a mixer voice; a clip without samples gets its stand-in tone when `how` asks for one.
  void play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& how) override;
  /// Loops `clip` on the music bus; the same loop already playing goes on untouched, null stops it.
  void playMusic(const std::shared_ptr<const AudioClip>& clip, float volume) override;
  /// Mutes or unmutes a bus of the mixer (under the lock).
  void setBusMuted(AudioBus bus, bool muted) override;

  /// The next `frames` samples of the mix (see above on locking).
  void render(float* out, int frames) { mixer_.render(out, frames); }
  int playsStarted() const { return plays_; }  ///< voices started so far
  int voicesPlaying();                         ///< voices sounding now (taken under the lock)
  /// Samples per second of the mix.
  int sampleRate() const { return mixer_.sampleRate(); }
  /// The mixer itself, for a caller that holds the lock (or has no device thread).
  Mixer& mixer() { return mixer_; }

 protected:
  virtual void lock() {}
  virtual void unlock() {}
  /// What a play asking for a stand-in gets when its clip has no samples; null: silence.
  virtual std::shared_ptr<const AudioClip> standIn(const AudioClip& /*broken*/) { return nullptr; }

 private:
  Mixer mixer_;
  Mixer::VoiceId music_ = 0;
  std::shared_ptr<const AudioClip> musicClip_;
  int plays_ = 0;
};

}  // namespace engine
