#include "host/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "host/HitSound.h"

namespace host::sdl {

namespace {

// Sends stderr to /dev/null while it lives.
class QuietStderr {
 public:
  // Redirects file descriptor 2 itself, which also catches output that C libraries write. The
  // flush first lets text already buffered reach the real stderr.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio driver (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: a hit sounds with its frame
  want.callback = &SdlAudio::mix;
  want.userdata = a.get();
  {
    // The sound library writes its own lines to stderr when there is no device; the one line
    // that matters is ours, below.
    QuietStderr quiet;
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (a->device_ == 0) {
    error = std::string("no audio device (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  a->mixer().setSampleRate(have.freq);
  SDL_PauseAudioDevice(a->device_, 0);
  return a;
}

SdlAudio::~SdlAudio() {
  if (device_) {
    // Closing the device ends the callback before the members it reads are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::lock() {
  if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudio::unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

std::shared_ptr<const engine::AudioClip> SdlAudio::standIn(const engine::AudioClip& broken) {
  if (reported_.insert(broken.name()).second)
    std::fprintf(stderr,
                 "skyfist: the sound '%s' has no samples (its file is missing or unreadable); playing the built-in hit "
                 "sound instead\n",
                 broken.name().c_str());
  return builtInHitSound();
}

void SdlAudio::mix(void* self, std::uint8_t* stream, int bytes) {
  // SDL holds the device lock while it asks.
  auto& a = *static_cast<SdlAudio*>(self);
  a.render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace host::sdl
