#pragma once
// Sound out through SDL2: the engine's mixer, fed to the default audio device. SDL's audio thread
// pulls blocks from the mixer while holding the device lock; every call from the game takes the
// same lock, so the mixer only ever sees one caller at a time. A clip without samples (its file
// is missing or unreadable) that a scene's audio source plays sounds as the built-in hit sound,
// and says so once per clip; the game's other sounds stay silent then.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/MixerOutput.h"

namespace host::sdl {

class SdlAudio final : public engine::MixerOutput {
 public:
  /// Opens the default audio device. Null with the reason in `error` when there is none.
  static std::unique_ptr<SdlAudio> open(std::string& error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

 protected:
  void lock() override;
  void unlock() override;
  std::shared_ptr<const engine::AudioClip> standIn(const engine::AudioClip& broken) override;

 private:
  SdlAudio() = default;
  static void mix(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  std::set<std::string> reported_;
};

}  // namespace host::sdl
