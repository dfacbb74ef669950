// The desktop's sound through SDL's silent dummy driver: the device pulls the engine's mix from
// its own thread while the game plays into it; a scene's source with a broken file sounds as the
// built-in hit, a game sound with a broken file stays silent.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/sdl/SdlAudio.h"

namespace host::sdl {
namespace {

TEST(SdlAudio, TheDevicePlaysTheMixAndOnlyScenesSourcesGetTheStandIn) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<SdlAudio> audio = SdlAudio::open(error);
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(audio) << error;

  auto broken = std::make_shared<engine::AudioClip>("broken", 0.0f);
  engine::SoundPlay cue;
  audio->play(broken, cue);
  EXPECT_EQ(audio->playsStarted(), 0) << "a game sound without samples is silent";
  engine::SoundPlay source;
  source.useFallback = true;
  ::testing::internal::CaptureStderr();
  audio->play(broken, source);
  audio->play(broken, source);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(audio->playsStarted(), 2);
  EXPECT_NE(said.find("'broken'"), std::string::npos);
  EXPECT_EQ(said.find("'broken'"), said.rfind("'broken'")) << "said once: " << said;

  // The device's thread plays the voices out while this one keeps asking (under the lock).
  auto tone = engine::AudioClip::fromSamples("tone", std::vector<float>(2205, 0.25f), 22050);
  for (int i = 0; i < 20; ++i) audio->play(tone, cue);
  audio->playMusic(tone, 0.5f);
  audio->setBusMuted(engine::AudioBus::Music, true);
  EXPECT_EQ(audio->playsStarted(), 2 + 20);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int left = 0;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = audio->voicesPlaying();
  } while (left > 1 && std::chrono::steady_clock::now() < until);
  EXPECT_EQ(left, 1) << "the effects have played out; the music loops on";
}

}  // namespace
}  // namespace host::sdl
