#pragma once
// What a sound is played on and how: shared by the audio output interface, the mixer and the
// game's sound calls.

#include <cstdint>

namespace engine {

/// The mixer's buses: each has its own volume and mute.
enum class AudioBus : std::uint8_t { Effects = 0, Music = 1 };
inline constexpr int kAudioBusCount = 2;

/// How one clip is played.
struct SoundPlay {
  AudioBus bus = AudioBus::Effects;
  float volume = 1;  ///< 0..1, before the bus volume
  float pitch = 1;   ///< playback speed: 2 is an octave up (kept within 0.25..4)
  int priority = 0;  ///< when every voice is busy, a new voice takes the lowest (then oldest) one of no higher priority
  bool loop = false;         ///< plays until stopped
  bool useFallback = false;  ///< a clip without samples plays the output's stand-in sound (scene-authored sources)
};

/// Voice priorities, high to low: what may take a voice from what when all are busy.
namespace soundPriority {
inline constexpr int Music = 100;    ///< the level's loop: never taken by an effect
inline constexpr int Panel = 40;     ///< the win and fail panels, the gate
inline constexpr int Hit = 30;       ///< a hand's hit, scene-authored sources
inline constexpr int Kill = 20;      ///< a member punched
inline constexpr int Reward = 10;    ///< coins, the treasure box, a stage cleared
inline constexpr int Interface = 5;  ///< buttons, refused taps
inline constexpr int Tick = 1;       ///< the count-up's ticks
}  // namespace soundPriority

}  // namespace engine
