/*
 * Turns a cue into a one-shot sound and a level's scene index into its music loop. The cue table
 * supplies file, volume and priority, while lastFrame, shared by preload and play, holds each cue
 * to one play per frame. preload comes first at a level's start: it loads the paths that play and
 * startMusic ask for later, and clears lastFrame.
 */
#include "game/GameSounds.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/audio/Sound.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace skyfist {

namespace {

struct CueSound {
  const char* file;
  float volume;
  int priority;
};

// In the order of Cue.
const CueSound kCues[] = {
    {"sounds/red_kill.ogg", 0.6f, engine::soundPriority::Kill},  // under the hit it comes with
    {"sounds/blue_kill.ogg", 0.7f, engine::soundPriority::Kill},
    {"sounds/coin.ogg", 0.45f, engine::soundPriority::Reward},
    {"sounds/treasure_box.ogg", 0.9f, engine::soundPriority::Reward},
    {"sounds/stage_cleared.ogg", 0.7f, engine::soundPriority::Reward},
    {"sounds/gate_open.ogg", 0.8f, engine::soundPriority::Panel},
    {"sounds/count_tick.ogg", 0.35f, engine::soundPriority::Tick},
    {"sounds/win.ogg", 0.9f, engine::soundPriority::Panel},
    {"sounds/fail.ogg", 0.8f, engine::soundPriority::Panel},
    {"sounds/refused.ogg", 0.3f, engine::soundPriority::Interface},
    {"sounds/button.ogg", 0.6f, engine::soundPriority::Interface},
};
constexpr int kCueCount = static_cast<int>(sizeof kCues / sizeof kCues[0]);
// Checks the count only, and only while Button stays the last cue: two swapped rows still compile
// and play each other's sound.
static_assert(kCueCount == static_cast<int>(Cue::Button) + 1, "one sound per cue");

constexpr int kThemes = 5;  // music_1..music_5, one per level scene
constexpr float kMusicVolume = 0.5f;

std::string musicFile(int scene) {
  // The second modulo keeps negative scenes in range: 7 gives music_3, and -1 gives -1, then 4, so
  // music_5.
  return "sounds/music_" + std::to_string(((scene % kThemes) + kThemes) % kThemes + 1) + ".ogg";
}

// The frame each cue last played in; forgotten at each level's start (a new engine counts its
// frames from 0 again).
std::int64_t lastFrame[kCueCount];

}  // namespace

void GameSounds::preload(int scene) {
  // No frame is numbered -1, so a cue can sound even in frame 0, which a 0 here would silence.
  std::fill(std::begin(lastFrame), std::end(lastFrame), -1);
  for (const std::string& file : files(scene)) engine::AudioClip::load(file);
}

std::vector<std::string> GameSounds::files(int scene) {
  std::vector<std::string> out;
  for (const CueSound& c : kCues) out.push_back(c.file);
  out.push_back(musicFile(scene));
  return out;
}

void GameSounds::play(Cue cue, float pitch) {
  const int i = static_cast<int>(cue);
  if (i < 0 || i >= kCueCount) return;
  // Without a current engine there is no frame to compare, so the cue is not limited.
  if (engine::Engine::tryCurrent() != nullptr) {
    const std::int64_t now = engine::Time::frameCount();
    if (lastFrame[i] == now) return;
    lastFrame[i] = now;
  }
  engine::SoundPlay how;
  how.volume = kCues[i].volume;
  how.priority = kCues[i].priority;
  how.pitch = pitch;
  engine::Sound::play(engine::AudioClip::load(kCues[i].file), how);
}

void GameSounds::startMusic(int scene) {
  engine::Sound::playMusic(engine::AudioClip::load(musicFile(scene)), kMusicVolume);
}

float GameSounds::coinPitch(int n, int count) {
  if (count <= 1) return 1;
  // With count 50, coin 0 gives 1 and coin 49 gives 2; a count of 1 would divide by zero.
  return 1 + std::clamp(static_cast<float>(n) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

}  // namespace skyfist
