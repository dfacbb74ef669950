/*
 * Mixes the playing clips into one mono block at a time. A started clip becomes a voice at the end
 * of the voice list, and each block walks that list, adds every voice into the output under a gain
 * ramp, and drops the voices that ran out. The music's ramp follows a ducking gain that carries
 * over from block to block. The summed block is limited last, so the limiter sees voices together
 * and not one by one.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;
// How fast the music gives way to an effect and comes back (seconds, one-pole).
constexpr double kDuckAttack = 0.03, kDuckRelease = 0.35;

float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

// Loud sums (a hit, a kill and the music at once) bend smoothly towards 1 above the knee instead
// of clipping flat; everything below it passes unchanged.
constexpr float kKnee = 0.8f;
float limit(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
  return x < 0 ? -bent : bent;
}

}  // namespace

Mixer::Mixer(int sampleRate, int maxVoices)
    : rate_(sampleRate > 0 ? sampleRate : 44100), maxVoices_(std::max(1, maxVoices)) {
  voices_.reserve(static_cast<std::size_t>(maxVoices_));
}

void Mixer::setSampleRate(int sampleRate) {
  if (sampleRate > 0) rate_ = sampleRate;
}

Mixer::VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, const SoundPlay& how) {
  // A clip needs at least one whole frame: mixVoice() reads frame 0 unchecked and wraps loops by
  // the clip's length, which must not be 0.
  if (!clip || clip->sampleRate() <= 0 || clip->channels() <= 0 ||
      clip->samples().size() < static_cast<std::size_t>(clip->channels()))
    return 0;
  const float volume = clamp01(how.volume);
  if (volume <= 0) return 0;
  if (static_cast<int>(voices_.size()) >= maxVoices_) {
    auto victim = voices_.begin();
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
      if (it->priority < victim->priority || (it->priority == victim->priority && it->order < victim->order))
        victim = it;
    // Equal priority still takes the voice; only a strictly higher one refuses the newcomer.
    if (victim->priority > how.priority) return 0;
    voices_.erase(victim);
  }
  Voice v;
  v.clip = std::move(clip);
  v.volume = volume;
  // Clamping would let NaN through, and a NaN step would ruin the voice's position for good.
  v.pitch = std::isfinite(how.pitch) ? std::clamp(how.pitch, kMinPitch, kMaxPitch) : 1.0f;
  v.priority = how.priority;
  v.loop = how.loop;
  v.bus = how.bus;
  v.id = nextId_++;
  // Ids skip 0 when they wrap round, since 0 means no voice.
  if (nextId_ == 0) nextId_ = 1;
  v.order = started_++;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::stop(VoiceId voice) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; }),
                voices_.end());
}

void Mixer::stopBus(AudioBus bus) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.bus == bus; }),
                voices_.end());
}

bool Mixer::playing(VoiceId voice) const {
  return voice != 0 && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void Mixer::setBusVolume(AudioBus bus, float volume) { bus_[index(bus)].volume = clamp01(volume); }

void Mixer::setBusMuted(AudioBus bus, bool muted) { bus_[index(bus)].muted = muted; }

void Mixer::setDuckLevel(float level) { duckLevel_ = clamp01(level); }

bool Mixer::mixVoice(Voice& v, float* out, int frames, float gainFrom, float gainTo) {
  const std::vector<float>& s = v.clip->samples();
  const int channels = v.clip->channels();
  const std::size_t length = s.size() / static_cast<std::size_t>(channels);
  // Clip frames per output sample: a 22050 Hz clip at pitch 2 in a 44100 Hz mix steps by 0.5 * 2 =
  // 1. Worked out afresh for each block, so a changed output rate applies from the next one.
  const double step = static_cast<double>(v.clip->sampleRate()) / rate_ * v.pitch;
  const bool silent = gainFrom <= 0 && gainTo <= 0;
  if (silent) {  // a muted voice still moves on
    v.position += step * frames;
    if (v.position < static_cast<double>(length)) return true;
    if (!v.loop) return false;
    v.position = std::fmod(v.position, static_cast<double>(length));
    return true;
  }
  // The gain moves in a straight line across the block, so ducking makes no audible steps at block
  // edges.
  const float dg = (gainTo - gainFrom) / static_cast<float>(frames);
  float g = gainFrom;
  auto frameAt = [&](std::size_t f) {
    if (channels == 1) return s[f];
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += s[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
    return sum / static_cast<float>(channels);
  };
  double pos = v.position;
  for (int i = 0; i < frames; ++i) {
    const auto f = static_cast<std::size_t>(pos);
    const auto t = static_cast<float>(pos - static_cast<double>(f));
    const float a = frameAt(f);
    // Past the last frame a loop blends into its first frame, which keeps the seam smooth, and a
    // one-shot blends towards silence.
    const float b = f + 1 < length ? frameAt(f + 1) : (v.loop ? frameAt(0) : 0.0f);
    out[i] += (a + (b - a) * t) * g;
    g += dg;
    pos += step;
    if (pos >= static_cast<double>(length)) {
      if (!v.loop) return false;
      pos -= static_cast<double>(length);
      // A step longer than the whole clip can overshoot by several lengths: with length 2,
      // position 1 and step 5, 6 becomes 4 and then 0.
      if (pos >= static_cast<double>(length)) pos = std::fmod(pos, static_cast<double>(length));
    }
  }
  v.position = pos;
  return true;
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + frames, 0.0f);

  const BusState& fx = bus_[index(AudioBus::Effects)];
  const BusState& music = bus_[index(AudioBus::Music)];
  const bool effectsHeard = !fx.muted && fx.volume > 0 &&
                            std::any_of(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.bus == AudioBus::Effects; });
  const float target = effectsHeard ? duckLevel_ : 1.0f;
  const double tau = target < duck_ ? kDuckAttack : kDuckRelease;
  const float duckFrom = duck_;
  // The share of the way covered depends on the block's duration, so the easing takes the same
  // time at any block size. With 441 frames at 44100 Hz and a target of 0.45, the first block goes
  // from 1 to about 0.84.
  duck_ += (target - duck_) * static_cast<float>(1.0 - std::exp(-static_cast<double>(frames) / rate_ / tau));

  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    float from = 0, to = 0;
    if (v.bus == AudioBus::Music) {
      if (!music.muted) {
        from = v.volume * music.volume * duckFrom;
        to = v.volume * music.volume * duck_;
      }
    } else if (!fx.muted) {
      from = to = v.volume * fx.volume;
    }
    // After an erase the index stays put, because the next voice has moved into this slot.
    if (mixVoice(v, out, frames, from, to)) ++i;
    else voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (int i = 0; i < frames; ++i) out[i] = limit(out[i]);
}

}  // namespace engine
