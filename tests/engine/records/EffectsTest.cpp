// Particle effects and one-shot audio: what is recorded, what reaches the output, and how a
// sound file under the assets folder is read.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/records/Audio.h"
#include "engine/records/ParticleEffect.h"

using namespace engine;

namespace {

// A play lasts from its start up to, but not including, its lifetime. At 60 frames a second, 29
// frames are about 0.483 s and still playing, while the 30th reaches 0.5 s and ends it.
TEST(ParticleEffectTest, PlaysAreRecordedWhereAndWhenAndLastTheirLifetime) {
  Engine eng;
  auto& node = eng.activeScene().createNode("Flash");
  auto& fx = node.addComponent<ParticleEffect>();
  fx.lifetime = 0.5f;
  eng.frame();
  EXPECT_FALSE(fx.isPlaying());
  node.setPosition({1, 2, 3});
  fx.setStartColor(Rgba::red());
  fx.play();
  EXPECT_TRUE(fx.isPlaying());
  eng.runFrames(29);  // 29/60 s < lifetime
  EXPECT_TRUE(fx.isPlaying());
  eng.runFrames(1);
  EXPECT_FALSE(fx.isPlaying());
  ASSERT_EQ(fx.playCount(), 1);
  EXPECT_EQ(fx.plays()[0].position, (Vec3{1, 2, 3}));
  EXPECT_EQ(fx.plays()[0].color, Rgba::red());

  fx.looping = true;
  fx.play();
  // Two seconds is four lifetimes, so only looping can explain that it still plays.
  eng.runFrames(120);
  EXPECT_TRUE(fx.isPlaying());
  fx.stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.playCount(), 2);
}

// Many plays: those whose particles are gone leave the list, those still showing never do, and
// the count (and each kept play's place in it) covers every play since the start.
TEST(ParticleEffectTest, ALongSessionKeepsThePlaysStillShowingAndCountsThemAll) {
  Engine eng;
  auto& node = eng.activeScene().createNode("Burst");
  auto& fx = node.addComponent<ParticleEffect>();
  fx.lifetime = 0.25f;  // 15 frames
  for (int i = 0; i < 200; ++i) {
    node.setPosition({static_cast<float>(i), 0, 0});
    fx.play();
    eng.runFrames(i < 100 ? 20 : 1);  // first far apart, then many at once
  }
  EXPECT_EQ(fx.playCount(), 200);
  EXPECT_EQ(fx.firstPlayIndex() + static_cast<int>(fx.plays().size()), 200);
  for (std::size_t k = 0; k < fx.plays().size(); ++k)
    EXPECT_EQ(fx.plays()[k].position.x, static_cast<float>(fx.firstPlayIndex() + static_cast<int>(k)));
  // The last 15 frames' plays are all still showing, so all are kept.
  EXPECT_LE(fx.firstPlayIndex(), 200 - 15);
  EXPECT_LT(fx.plays().size(), 100u);
}

// Stands in for a real audio device and keeps the name and volume of each sound that gets through,
// leaving its position out.
struct RecordingOutput : AudioOutput {
  std::vector<std::pair<std::string, float>> heard;
  void playOneShot(const AudioClip& clip, float volume, Vec3) override { heard.emplace_back(clip.name(), volume); }
};

// A mono 16-bit WAV of `frames` frames at 8000 Hz.
std::string wav(int frames) {
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const std::string data(static_cast<std::size_t>(frames) * 2, '\x10');
  std::string fmt = u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" +
                     u32(static_cast<std::uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(AudioSourceTest, OneShotsAreRecordedAndReachTheInstalledOutput) {
  const auto dir = std::filesystem::temp_directory_path() / ("skyfist-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sfx");
  std::ofstream(dir / "sfx" / "punch.wav", std::ios::binary) << wav(4000);
  std::string truncated = wav(100);
  truncated.resize(truncated.size() - 50);  // the data chunk claims more than is there
  std::ofstream(dir / "sfx" / "broken.wav", std::ios::binary) << truncated;
  paths::setDataPath(dir);
  log::setStderrEnabled(false);
  CapturedLog captured;

  Engine eng;
  auto& src = eng.activeScene().createNode("Hand").addComponent<AudioSource>();
  src.clip.path = "sfx/punch.wav";
  src.volume = 0.5f;
  src.playOneShot();  // silent: no output installed
  RecordingOutput out;
  AudioOutput* previous = AudioOutput::install(&out);
  eng.runFrames(3);
  src.playOneShot(AudioClip::fromSamples("beep", std::vector<float>(441)), 0.5f);
  src.mute = true;
  src.playOneShot();

  ASSERT_EQ(src.playCount(), 3);
  EXPECT_EQ(src.played()[0].clip, "punch");
  EXPECT_FLOAT_EQ(src.played()[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(src.played()[1].time, 2 / 60.0f);
  EXPECT_EQ(out.heard, (std::vector<std::pair<std::string, float>>{{"beep", 0.25f}}));
  EXPECT_FLOAT_EQ(src.loadedClip()->duration(), 0.5f);
  EXPECT_EQ(src.loadedClip()->samples().size(), 4000u);

  auto broken = AudioClip::load("sfx/broken.wav");
  EXPECT_EQ(broken->duration(), 0);
  EXPECT_TRUE(broken->samples().empty());
  EXPECT_EQ(AudioClip::load("sfx/broken.wav"), broken);
  EXPECT_EQ(captured.count(LogLevel::Error), 1);  // reported once

  // A FIFO under a sound's name is refused, never waited on.
  ASSERT_EQ(::mkfifo((dir / "sfx" / "pipe.wav").c_str(), 0600), 0);
  EXPECT_TRUE(AudioClip::load("sfx/pipe.wav")->samples().empty());
  EXPECT_TRUE(captured.contains("FIFO")) << captured.records.back().text;

  AudioOutput::install(previous);
  log::setStderrEnabled(true);
  paths::setDataPath({});
  std::filesystem::remove_all(dir);
}

// A source played all session long keeps its latest plays, oldest first, and counts every one.
TEST(AudioSourceTest, ALongSessionKeepsTheLatestPlaysAndCountsThemAll) {
  Engine eng;
  auto& src = eng.activeScene().createNode("Hand").addComponent<AudioSource>();
  const auto shortName = AudioClip::fromSamples("hit", std::vector<float>(10));
  const auto longName = AudioClip::fromSamples("a sound with a rather long name", std::vector<float>(10));
  const int plays = static_cast<int>(AudioSource::kPlayedHistory) * 2 + 3;
  for (int i = 0; i < plays; ++i) src.playOneShot(i % 3 ? shortName : longName, static_cast<float>(i));
  EXPECT_EQ(src.playCount(), plays);
  ASSERT_EQ(src.played().size(), AudioSource::kPlayedHistory);
  EXPECT_EQ(src.firstPlayedIndex(), plays - static_cast<int>(AudioSource::kPlayedHistory));
  for (std::size_t k = 0; k < src.played().size(); ++k) {
    const int i = src.firstPlayedIndex() + static_cast<int>(k);
    EXPECT_EQ(src.played()[k].clip, i % 3 ? "hit" : "a sound with a rather long name") << k;
    EXPECT_FLOAT_EQ(src.played()[k].volume, static_cast<float>(i)) << k;
  }
}

}  // namespace
