#pragma once
// The game's software mixer: clips on a fixed number of voices, two buses (effects, music) with
// their own volume and mute, and the music ducked while effects sound. Mono out.
//
// Single-threaded and deterministic: it does nothing until asked for a block of samples, and the
// same calls give the same samples. A device that pulls blocks from another thread (SDL's audio
// callback) serialises the calls itself (see MixerOutput). Clips are decoded before they reach
// it (AudioClip::load); a voice reads its clip's samples in place, resampled on the fly by linear
// interpolation to the mixer's rate times the voice's pitch, and holds the clip while it plays.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundPlay.h"
#include "engine/records/Audio.h"

namespace engine {

class Mixer {
 public:
  using VoiceId = std::uint32_t;  ///< 0: no voice

  /// `sampleRate`: samples per second of the output; `maxVoices`: voices sounding at once (>= 1).
  explicit Mixer(int sampleRate = 44100, int maxVoices = 16);

  /// Samples per second of the output.
  int sampleRate() const { return rate_; }
  /// Changes the output rate (a device opened late); playing voices keep their pitch.
  void setSampleRate(int sampleRate);
  /// Voices that can sound at once.
  int maxVoices() const { return maxVoices_; }

  /// Starts `clip` on a voice. When all are busy it takes the lowest-priority voice, the oldest
  /// of those, unless that one's priority is higher than this play's. Returns the voice, or 0
  /// when nothing plays (no samples, no volume, every voice more important).
  VoiceId play(std::shared_ptr<const AudioClip> clip, const SoundPlay& how);
  void stop(VoiceId voice);           ///< ends a voice at once; an ended or unknown id does nothing
  void stopBus(AudioBus bus);         ///< ends every voice of a bus
  bool playing(VoiceId voice) const;  ///< whether that voice still sounds
  /// Voices sounding now.
  int activeVoices() const { return static_cast<int>(voices_.size()); }

  void setBusVolume(AudioBus bus, float volume);  ///< 0..1 (default 1)
  /// The bus's volume, 0..1.
  float busVolume(AudioBus bus) const { return bus_[index(bus)].volume; }
  /// A muted bus's voices go on (silently) so unmuting picks them up where they are.
  void setBusMuted(AudioBus bus, bool muted);
  /// Whether the bus is muted.
  bool busMuted(AudioBus bus) const { return bus_[index(bus)].muted; }
  /// The music's gain while any effect sounds (1: no ducking; default 0.45).
  void setDuckLevel(float level);

  /// Writes the next `frames` samples to `out`, each within -1..1 (sums above 0.8 are bent
  /// smoothly towards 1 rather than clipped).
  void render(float* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in the clip's frames
    float volume = 1;
    float pitch = 1;
    int priority = 0;
    bool loop = false;
    AudioBus bus = AudioBus::Effects;
    VoiceId id = 0;
    std::uint64_t order = 0;  // when it started: the oldest gives way first
  };
  struct BusState {
    float volume = 1;
    bool muted = false;
  };
  static int index(AudioBus bus) { return static_cast<int>(bus); }
  /// Adds the voice into out[0..frames); false when the clip ran out.
  bool mixVoice(Voice& v, float* out, int frames, float gainFrom, float gainTo);

  int rate_;
  int maxVoices_;
  std::vector<Voice> voices_;
  BusState bus_[kAudioBusCount];
  float duckLevel_ = 0.45f;
  float duck_ = 1;  // the music's ducking gain now, eased towards its target block by block
  VoiceId nextId_ = 1;
  std::uint64_t started_ = 0;
};

}  // namespace engine
