// The mixer: voices and who gives way, buses, ducking, loops and pitch, and that the same calls
// give the same samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace engine;

namespace {

constexpr int kRate = 1000;  // small numbers: a clip's frames are easy to count

std::shared_ptr<const AudioClip> constant(const char* name, float value, int frames, int rate = kRate) {
  return AudioClip::fromSamples(name, std::vector<float>(static_cast<std::size_t>(frames), value), rate);
}

std::vector<float> renderOf(Mixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);
  m.render(out.data(), frames);
  return out;
}

float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

SoundPlay effect(int priority, float volume = 0.1f) {
  SoundPlay how;
  how.priority = priority;
  how.volume = volume;
  return how;
}

TEST(MixerTest, ANewVoiceTakesTheLowestPriorityThenTheOldestWhenAllAreBusy) {
  struct Case {
    const char* what;
    std::vector<int> playing;  // priorities started in this order on a mixer of three voices
    int next;                  // the new play's priority
    int taken;                 // index into `playing` of the voice it takes; -1: refused
  };
  const Case cases[] = {
      {"equal priorities: the oldest gives way", {1, 1, 1}, 1, 0},
      {"the lowest priority gives way", {5, 1, 5}, 3, 1},
      {"of two lowest, the older", {2, 1, 1}, 1, 1},
      {"every voice more important: refused", {5, 6, 7}, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer m(kRate, 3);
    std::vector<Mixer::VoiceId> ids;
    for (int p : c.playing) ids.push_back(m.play(constant("fx", 0.1f, 500), effect(p)));
    const Mixer::VoiceId fresh = m.play(constant("new", 0.1f, 500), effect(c.next));
    EXPECT_EQ(fresh != 0, c.taken >= 0);
    EXPECT_EQ(m.activeVoices(), 3);
    for (std::size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(m.playing(ids[i]), static_cast<int>(i) != c.taken) << "voice " << i;
  }
}

TEST(MixerTest, VoicesAddUpEndWithTheirClipAndNothingPlaysFromEmptyOrSilentClips) {
  Mixer m(kRate, 8);
  EXPECT_EQ(m.play(AudioClip::fromSamples("empty", {}, kRate), {}), 0u);
  EXPECT_EQ(m.play(constant("quiet", 0.5f, 10), effect(0, 0.0f)), 0u);
  EXPECT_EQ(m.play(nullptr, {}), 0u);

  const auto a = m.play(constant("a", 0.25f, 10), effect(0, 1));
  m.play(constant("b", 0.5f, 20), effect(0, 0.5f));
  const std::vector<float> out = renderOf(m, 30);
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f);
  EXPECT_FLOAT_EQ(out[15], 0.25f);
  EXPECT_FLOAT_EQ(out[25], 0.0f);
  EXPECT_FALSE(m.playing(a));
  EXPECT_EQ(m.activeVoices(), 0);

  // Loud sums bend towards 1 and never pass it; a little over the knee is still louder than it.
  for (int i = 0; i < 4; ++i) m.play(constant("loud", 0.9f, 10), effect(0, 1));
  const float loud = peak(renderOf(m, 10));
  EXPECT_LE(loud, 1.0f);
  EXPECT_GT(loud, 0.99f);
  m.play(constant("over", 0.85f, 10), effect(0, 1));
  const float over = peak(renderOf(m, 10));
  EXPECT_GT(over, 0.8f);
  EXPECT_LT(over, 0.85f);
}

TEST(MixerTest, AMutedBusGivesSilenceAndPicksUpWhereItIsWhenUnmuted) {
  Mixer m(kRate, 4);
  SoundPlay music;
  music.bus = AudioBus::Music;
  music.loop = true;
  music.volume = 0.5f;
  m.setDuckLevel(1);
  m.play(constant("loop", 0.4f, 100), music);
  m.play(constant("fx", 0.4f, 1000), effect(0, 1));

  m.setBusMuted(AudioBus::Effects, true);
  m.setBusMuted(AudioBus::Music, true);
  const std::vector<float> muted = renderOf(m, 200);
  EXPECT_EQ(peak(muted), 0.0f);
  EXPECT_EQ(m.activeVoices(), 2);  // still going, unheard

  m.setBusMuted(AudioBus::Music, false);
  EXPECT_FLOAT_EQ(renderOf(m, 10)[5], 0.2f);  // the music alone
  m.setBusMuted(AudioBus::Effects, false);
  m.setBusVolume(AudioBus::Effects, 0.5f);
  EXPECT_FLOAT_EQ(renderOf(m, 10)[5], 0.2f + 0.2f);
}

TEST(MixerTest, MusicGivesWayWhileEffectsSoundAndComesBackAfter) {
  Mixer m(kRate, 4);
  m.setDuckLevel(0.5f);
  SoundPlay music;
  music.bus = AudioBus::Music;
  music.loop = true;
  m.play(constant("loop", 0.2f, 100), music);
  EXPECT_FLOAT_EQ(renderOf(m, 100)[99], 0.2f);

  m.play(constant("fx", 0.0001f, 500), effect(0, 1));  // an effect almost silent itself
  renderOf(m, 400);
  EXPECT_NEAR(renderOf(m, 10)[9], 0.2f * 0.5f + 0.0001f, 1e-3);

  for (int i = 0; i < 30; ++i) renderOf(m, 100);  // the effect has ended: the music rises again
  EXPECT_NEAR(renderOf(m, 10)[9], 0.2f, 1e-3);
}

TEST(MixerTest, ALoopRunsOnWithoutASeamAndPitchChangesTheSpeed) {
  // A ramp 0..0.45 looped: the block after its end starts again at 0 and climbs on as before.
  std::vector<float> ramp;
  for (int i = 0; i < 10; ++i) ramp.push_back(i * 0.05f);
  Mixer m(kRate, 2);
  SoundPlay loop;
  loop.loop = true;
  m.play(AudioClip::fromSamples("ramp", ramp, kRate), loop);
  const std::vector<float> out = renderOf(m, 25);
  for (int i = 0; i < 25; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], (i % 10) * 0.05f, 1e-6) << i;

  // Pitch 2 and a clip at twice the mixer's rate each halve the time a clip lasts.
  Mixer p(kRate, 2);
  SoundPlay up = effect(0, 1);
  up.pitch = 2;
  const auto fast = p.play(constant("c", 0.1f, 100), up);
  const auto dense = p.play(constant("d", 0.1f, 100, 2 * kRate), effect(0, 1));
  renderOf(p, 49);
  EXPECT_TRUE(p.playing(fast) && p.playing(dense));
  renderOf(p, 2);
  EXPECT_FALSE(p.playing(fast) || p.playing(dense));
}

TEST(MixerTest, TheSameCallsGiveTheSameSamples) {
  auto run = [] {
    Mixer m(44100, 4);
    std::vector<float> tone;
    for (int i = 0; i < 3000; ++i) tone.push_back(std::sin(i * 0.05f));
    auto clip = AudioClip::fromSamples("tone", tone, 22050);
    std::vector<float> all;
    for (int block = 0; block < 8; ++block) {
      SoundPlay how = effect(block % 3, 0.6f);
      how.pitch = 1 + block * 0.1f;
      m.play(clip, how);
      std::vector<float> out = renderOf(m, 735);
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
