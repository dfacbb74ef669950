// The mixer's work for one frame of a 60 Hz game (735 samples at 44.1 kHz) with every voice
// busy: fifteen effects at 22.05 kHz at assorted pitches and the music loop at 8 kHz, all
// resampled on the fly, ducked and clamped. The page's budget for it is 0.3 ms a frame.
// The baseline adds sixteen buffers already at the output rate: the least any mixer must do.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace engine;

namespace {

constexpr int kFrameBlock = 735;
constexpr int kVoices = 16;

std::vector<float> tone(int frames, float step) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = 0.1f * std::sin(step * static_cast<float>(i));
  return s;
}

void BM_MixerFrame_Baseline(benchmark::State& state) {
  std::vector<std::vector<float>> voices;
  for (int v = 0; v < kVoices; ++v) voices.push_back(tone(44100, 0.01f * static_cast<float>(v + 1)));
  std::vector<float> out(kFrameBlock);
  std::size_t at = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& v : voices)
      for (int i = 0; i < kFrameBlock; ++i) out[static_cast<std::size_t>(i)] += v[at + static_cast<std::size_t>(i)];
    at = (at + kFrameBlock) % (44100 - kFrameBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrameBlock * kVoices);
}

void BM_MixerFrame(benchmark::State& state) {
  Mixer m(44100, kVoices);
  SoundPlay music;
  music.bus = AudioBus::Music;
  music.loop = true;
  music.priority = soundPriority::Music;
  m.play(AudioClip::fromSamples("music", tone(68571, 0.02f), 8000), music);
  for (int v = 1; v < kVoices; ++v) {
    SoundPlay fx;
    fx.loop = true;  // keeps every voice busy for the whole run
    fx.pitch = 0.8f + 0.05f * static_cast<float>(v);
    fx.volume = 0.5f;
    m.play(AudioClip::fromSamples("fx", tone(11025, 0.03f * static_cast<float>(v)), 22050), fx);
  }
  std::vector<float> out(kFrameBlock);
  for (auto _ : state) {
    m.render(out.data(), kFrameBlock);
    benchmark::DoNotOptimize(out.data());
  }
  if (m.activeVoices() != kVoices) state.SkipWithError("voices ended");
  state.SetItemsProcessed(state.iterations() * kFrameBlock * kVoices);
}

}  // namespace

BENCHMARK(BM_MixerFrame_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerFrame)->Unit(benchmark::kMicrosecond);
