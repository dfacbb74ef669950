#pragma once
// Sound out through SDL2: the audio output the engine's audio sources play one-shot clips on.
// Clips are mixed in SDL's audio thread from copies made at the clip's first play (resampled to
// the device rate and folded to mono), so a clip freed by the game never leaves the mixer
// reading freed memory. A clip without samples (its file is missing or unreadable) plays the
// built-in hit sound, and says so once per clip.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/records/Audio.h"

namespace host::sdl {

class SdlAudio final : public engine::AudioOutput {
 public:
  /// Opens the default audio device. Null with the reason in `error` when there is none.
  static std::unique_ptr<SdlAudio> open(std::string& error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void playOneShot(const engine::AudioClip& clip, float volume, engine::Vec3 position) override;
  int playsStarted() const { return plays_; }  ///< one-shots handed to the mixer so far
  int sampleRate() const { return rate_; }

 private:
  using Samples = std::shared_ptr<const std::vector<float>>;
  struct Voice {
    Samples samples;
    std::size_t at = 0;
    float volume = 1;
  };
  SdlAudio() = default;
  static void mix(void* self, std::uint8_t* stream, int bytes);
  Samples prepare(const engine::AudioClip& clip);

  std::uint32_t device_ = 0;
  int rate_ = 44100;
  int plays_ = 0;
  std::vector<Voice> voices_;  // touched under the device lock only
  std::unordered_map<std::string, Samples> prepared_;
};

}  // namespace host::sdl
