/*
 * Plays one-shot sounds by mixing them in SDL's audio callback. A play request converts the clip
 * to mono floats at the device rate, or finds the earlier conversion, and adds a voice to a shared
 * list. The callback sums the voices into the output and drops those that have ended. Two threads
 * use the voice list, so the request side changes it only under the device lock, while the cache
 * of converted clips stays on the request side.
 */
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

constexpr std::size_t kMaxVoices = 16;  // more hits at once add nothing but noise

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
  // SDL keeps this raw pointer for the callback, so the object must stay at its address until the
  // device is closed.
  want.userdata = a.get();
  {
    // The sound library writes its own lines to stderr when there is no device; the one line
    // that matters is ours, below.
    QuietStderr quiet;
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // count on mono floats.
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (a->device_ == 0) {
    error = std::string("no audio device (") + SDL_GetError() + ")";
    // The destructor skips its cleanup when device_ is 0, so the subsystem is released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  a->rate_ = have.freq;
  // SDL opens devices paused; this starts the callback.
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

SdlAudio::Samples SdlAudio::prepare(const engine::AudioClip& clip) {
  // The clip's name is the key, so clips with equal names share the first one's samples.
  if (auto it = prepared_.find(clip.name()); it != prepared_.end()) return it->second;
  const engine::AudioClip* source = &clip;
  std::shared_ptr<engine::AudioClip> fallback;
  if (clip.samples().empty() || clip.sampleRate() <= 0 || clip.channels() <= 0) {
    fallback = builtInHitSound();
    source = fallback.get();
    {
      std::fprintf(stderr, "skyfist: the sound '%s' has no samples (its file is missing or unreadable); playing the built-in hit sound instead\n",
                   clip.name().c_str());
    }
  }
  const std::vector<float>& in = source->samples();
  const int channels = source->channels();
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  // Source frames per output frame: a 22050 Hz clip on a 44100 Hz device gives 0.5, so 100 frames
  // become 200 and output frame 3 lies halfway between source frames 1 and 2.
  const double step = static_cast<double>(source->sampleRate()) / rate_;
  const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / step);
  auto out = std::make_shared<std::vector<float>>(outFrames);
  auto monoAt = [&](std::size_t f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += in[f * channels + c];
    return sum / static_cast<float>(channels);
  };
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const auto f = static_cast<std::size_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(f));
    // Both indexes stop at the last frame, so the end of the clip repeats it instead of reading
    // past it. With no whole frame, outFrames is 0 and this never runs.
    const float a = monoAt(std::min(f, frames - 1)), b = monoAt(std::min(f + 1, frames - 1));
    (*out)[i] = a + (b - a) * t;
  }
  Samples ready = out;
  prepared_[clip.name()] = ready;
  return ready;
}

void SdlAudio::playOneShot(const engine::AudioClip& clip, float volume, engine::Vec3) {
  // Written this way round, the test also rejects NaN. The position is ignored, so distance does
  // not change the loudness.
  if (!(volume > 0)) return;
  // Converting before taking the lock keeps a clip's slow first play from stalling the audio
  // thread.
  Samples samples = prepare(clip);
  if (!samples || samples->empty()) return;
  SDL_LockAudioDevice(device_);
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
  voices_.push_back({std::move(samples), 0, std::min(volume, 1.0f)});
  SDL_UnlockAudioDevice(device_);
  ++plays_;
}

void SdlAudio::mix(void* self, std::uint8_t* stream, int bytes) {
  auto& a = *static_cast<SdlAudio*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  const std::size_t n = static_cast<std::size_t>(bytes) / sizeof(float);
  std::fill(out, out + n, 0.0f);
  for (Voice& v : a.voices_) {
    const std::vector<float>& s = *v.samples;
    // The count never passes the samples left, so `at` stops exactly at the size and the
    // subtraction cannot wrap.
    const std::size_t count = std::min(n, s.size() - v.at);
    for (std::size_t i = 0; i < count; ++i) out[i] += s[v.at + i] * v.volume;
    v.at += count;
  }
  // The cache still holds the samples, so dropping a voice frees no sample buffer in the audio
  // thread.
  a.voices_.erase(std::remove_if(a.voices_.begin(), a.voices_.end(), [](const Voice& v) { return v.at >= v.samples->size(); }),
                  a.voices_.end());
  // Clamped after summing: two voices at 0.7 make 1.4, which goes out as 1.
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace host::sdl
