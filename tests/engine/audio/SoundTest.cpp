// Sound files (the committed ones, and broken ones reported and played silent), the player's
// switches in the saved settings, and the list of sounds asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/MixerOutput.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/records/Audio.h"
#include "support/ScratchFolder.h"

using namespace engine;

namespace {

const std::filesystem::path kSounds = std::filesystem::path(SKYFIST_SOURCE_DIR) / "assets" / "sounds";

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float peakOf(MixerOutput& out, int frames) {
  std::vector<float> buffer(static_cast<std::size_t>(frames));
  out.render(buffer.data(), frames);
  float p = 0;
  for (float v : buffer) p = std::max(p, std::abs(v));
  return p;
}

class SoundTest : public testsupport::ScratchFolderTest {
 protected:
  SoundTest() : ScratchFolderTest("skyfist-sound") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    Sound::reset();
    previous_ = AudioOutput::install(&out);
  }
  void TearDown() override {
    AudioOutput::install(previous_);
    Sound::reset();
    paths::setDataPath({});
    resetSettingsForPath({});
    ScratchFolderTest::TearDown();
  }

  MixerOutput out{22050};

 private:
  AudioOutput* previous_ = nullptr;
};

TEST_F(SoundTest, EveryCommittedSoundDecodesAndAllFitTheirBudget) {
  paths::setDataPath(std::filesystem::path(SKYFIST_SOURCE_DIR) / "assets");
  CapturedLog captured;
  std::uintmax_t bytes = 0;
  int clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
    bytes += entry.file_size();
    if (entry.path().extension() != ".ogg") continue;
    ++clips;
    const std::string name = entry.path().stem().string();
    auto clip = AudioClip::load("sounds/" + entry.path().filename().string());
    SCOPED_TRACE(name);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->duration(), 0.04f);
    EXPECT_EQ(clip->sampleRate(), name.rfind("music_", 0) == 0 ? 8000 : 22050);
  }
  EXPECT_EQ(clips, 16);
  EXPECT_TRUE(captured.records.empty());
  // The page downloads them all: 150 KB for every sound and loop together.
  EXPECT_LE(bytes, 150u * 1024u);
}

TEST_F(SoundTest, ABadSoundFileIsReportedOnceByNameAndPlaysSilent) {
  // One Ogg page, whole and ending its stream, whose packet is not Vorbis.
  std::string notVorbis = std::string("OggS") + '\0' + '\x06' + std::string(20, '\0') + '\x01' + '\x05' + "hello";
  const std::string music = bytesOf(kSounds / "music_1.ogg");
  struct Case {
    const char* file;
    std::string content;  // nothing written when empty and `missing`
    bool missing;
    const char* problem;
  };
  const Case cases[] = {
      {"missing.ogg", "", true, "missing or unreadable"},
      {"truncated.ogg", music.substr(0, music.size() * 2 / 3), false, "truncated"},
      {"cut-at-page.ogg", music.substr(0, 4096 + 58), false, "truncated"},
      {"text.ogg", "not a sound at all", false, "neither an Ogg Vorbis nor a WAVE file"},
      {"empty.ogg", "", false, "the file is empty"},
      {"not-vorbis.ogg", notVorbis, false, "not an Ogg Vorbis stream"},
  };
  std::filesystem::create_directories(dir / "bad");
  for (const Case& c : cases)
    if (!c.missing) std::ofstream(dir / "bad" / c.file, std::ios::binary) << c.content;
  paths::setDataPath(dir);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CapturedLog captured;
    const std::string path = std::string("bad/") + c.file;
    auto clip = AudioClip::load(path);
    EXPECT_TRUE(clip->samples().empty());
    EXPECT_EQ(clip->duration(), 0);
    ASSERT_EQ(captured.records.size(), 1u);
    EXPECT_EQ(captured.records[0].level, LogLevel::Error);
    EXPECT_NE(captured.records[0].text.find("'" + path + "'"), std::string::npos) << captured.records[0].text;
    EXPECT_NE(captured.records[0].text.find(c.problem), std::string::npos) << captured.records[0].text;

    // Played as an effect and as music: nothing sounds, nothing more is said, the game goes on.
    Sound::play(clip);
    Sound::playMusic(clip);
    EXPECT_EQ(AudioClip::load(path), clip);
    EXPECT_EQ(out.mixer().activeVoices(), 0);
    EXPECT_EQ(peakOf(out, 512), 0.0f);
    EXPECT_EQ(captured.records.size(), 1u);
    Sound::stopMusic();
  }
}

// A page downloads its sounds after its start: until they are in, a sound asked for plays silent
// without a word and is asked for again, an audio source included; once they are in, each plays,
// and one that never came is reported as any missing file is.
TEST_F(SoundTest, SoundsThatComeLaterPlaySilentUntilTheyAreInAndThenPlay) {
  std::filesystem::create_directories(dir / "later");
  paths::setDataPath(dir);
  AudioClip::expectLater("later/");
  CapturedLog captured;
  const auto early = AudioClip::load("later/coin.ogg");
  EXPECT_TRUE(early->placeholder());
  EXPECT_TRUE(early->samples().empty());
  EXPECT_NE(AudioClip::load("later/coin.ogg"), early) << "a stand-in is not kept";
  AudioSource source;
  source.clip = AssetPath{"later/coin.ogg"};
  EXPECT_TRUE(source.loadedClip()->placeholder());
  EXPECT_TRUE(captured.records.empty()) << captured.records[0].text;

  std::filesystem::copy_file(kSounds / "coin.ogg", dir / "later" / "coin.ogg");
  AudioClip::arrived();
  const auto in = AudioClip::load("later/coin.ogg");
  EXPECT_FALSE(in->placeholder());
  EXPECT_GT(in->duration(), 0);
  EXPECT_EQ(source.loadedClip(), in) << "the source takes the real clip once it is in";
  EXPECT_TRUE(AudioClip::load("later/gone.ogg")->samples().empty());
  ASSERT_EQ(captured.records.size(), 1u);
  EXPECT_NE(captured.records[0].text.find("'later/gone.ogg'"), std::string::npos) << captured.records[0].text;
}

TEST_F(SoundTest, TheSwitchesMuteTheMixAndAreKeptInTheSavedSettings) {
  const auto file = dir / "settings.json";
  resetSettingsForPath(file);
  auto tone = AudioClip::fromSamples("tone", std::vector<float>(22050, 0.5f), 22050);
  auto loop = AudioClip::fromSamples("loop", std::vector<float>(2205, 0.25f), 22050);

  Sound::applySettings();  // nothing saved yet: both on
  EXPECT_TRUE(Sound::soundOn() && Sound::musicOn());
  Sound::playMusic(loop);
  Sound::play(tone);
  EXPECT_GT(peakOf(out, 256), 0.3f);

  Sound::setSoundOn(false);
  EXPECT_EQ(peakOf(out, 256), 0.0f);  // the voices go on, unheard
  EXPECT_EQ(out.mixer().activeVoices(), 2);
  EXPECT_EQ(SettingsStore(file).getInt(Sound::kSoundKey, -1), 0);

  // Another run reads the switches back at its scene's start.
  Sound::setSoundOn(true);
  Sound::setMusicOn(false);
  Sound::reset();
  EXPECT_FALSE(Sound::busMuted(AudioBus::Music));
  SettingsStore saved(file);
  EXPECT_EQ(saved.getInt(Sound::kMusicKey, -1), 0);
  Sound::applySettings(saved);
  EXPECT_FALSE(Sound::busMuted(AudioBus::Effects));
  EXPECT_TRUE(Sound::busMuted(AudioBus::Music));
  EXPECT_FALSE(out.mixer().busMuted(AudioBus::Effects));
  EXPECT_TRUE(out.mixer().busMuted(AudioBus::Music));

  // An output installed later gets the mutes too.
  MixerOutput later(22050);
  AudioOutput* mine = AudioOutput::install(&later);
  EXPECT_TRUE(later.mixer().busMuted(AudioBus::Music));
  AudioOutput::install(mine);
}

TEST_F(SoundTest, EverySoundAskedForIsListedWhileSomeoneListensAndMusicOnceWhenItStarts) {
  auto tone = AudioClip::fromSamples("tone", std::vector<float>(100, 0.5f), 22050);
  auto loop = AudioClip::fromSamples("theme", std::vector<float>(100, 0.25f), 22050);
  Sound::play(tone);  // nobody listens yet
  Sound::setListening(true);
  SoundPlay how;
  how.pitch = 1.5f;
  Sound::play(tone, how);
  Sound::playMusic(loop);
  Sound::playMusic(loop);  // already playing: goes on, not listed again
  const auto events = Sound::takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].clip, "tone");
  EXPECT_FLOAT_EQ(events[0].pitch, 1.5f);
  EXPECT_EQ(events[1].clip, "theme");
  EXPECT_EQ(events[1].bus, AudioBus::Music);
  EXPECT_TRUE(events[1].loop);
  EXPECT_TRUE(Sound::takeEvents().empty());
  EXPECT_EQ(out.mixer().activeVoices(), 3);  // listened to or not, both tones sound
  EXPECT_EQ(Sound::music(), loop);
}

}  // namespace
