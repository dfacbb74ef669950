/*
 * Synthesises a short percussive sound, keeps one shared clip of it, and writes mono samples out
 * as WAV. The noise starts from a fixed seed, so a given sample rate yields the same sound on each
 * call.
 */
#include "host/HitSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace host {

std::vector<float> makeHitSound(int sampleRate) {
  const int n = static_cast<int>(0.22 * sampleRate);
  std::vector<float> out(static_cast<std::size_t>(n));
  std::uint32_t noise = 0x1234567u;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // A sine falling from 150 Hz to 45 Hz: the body of the punch.
    const double freq = 45 + 105 * std::exp(-t * 22);
    // Phase is accumulated because the frequency changes with every sample; sin(2*pi*freq*t) would
    // bend the pitch wrongly.
    phase += 2 * 3.14159265358979 * freq / sampleRate;
    const double body = std::sin(phase) * std::exp(-t * 16);
    // A few milliseconds of noise: the slap of the hand on the floor.
    noise = noise * 1664525u + 1013904223u;
    // The top 24 bits give 0..16777215; dividing by 2^23 and subtracting 1 maps them to -1 up to
    // just below 1.
    const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    const double slap = white * std::exp(-t * 160) * 0.6;
    // t * sampleRate is i, so the ramp reaches full level at sample 24 at any rate.
    const double attack = std::min(1.0, t * sampleRate / 24.0);  // no click at the very start
    out[static_cast<std::size_t>(i)] = static_cast<float>(std::clamp((body * 0.85 + slap) * attack, -1.0, 1.0));
  }
  return out;
}

std::shared_ptr<engine::AudioClip> builtInHitSound() {
  // Built on the first call; later callers share the same clip.
  static std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::fromSamples("built-in hit", makeHitSound(44100),
                                                                                  44100);
  return clip;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  // WAV fields are little-endian, so bytes go out lowest first whatever the machine's own order.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // 36 is 4 for "WAVE", 24 for the fmt chunk and 8 for the data chunk's header.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate));
  u32(static_cast<std::uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : samples)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace host
