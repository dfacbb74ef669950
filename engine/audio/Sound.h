#pragma once
// The game's way to sound: plays clips on the installed audio output's buses, keeps the level's
// music loop, holds the player's two switches, and lists every sound asked for so that a run
// without a device (the headless runner, tests) can show what it would have played.
//
// Sound is output only: nothing here is game state, and nothing the game decides depends on it.
//
// The switches are saved settings, 1 (on, the default) or 0: "Sound" mutes both buses, "Music"
// the music bus. applySettings() reads them (at a scene's start); setSoundOn() / setMusicOn()
// store, save and apply them at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundPlay.h"
#include "engine/records/Audio.h"

namespace engine {

class SettingsStore;

class Sound {
 public:
  static constexpr const char* kSoundKey = "Sound";  ///< saved setting: 1 sound on, 0 all muted
  static constexpr const char* kMusicKey = "Music";  ///< saved setting: 1 music on, 0 music muted

  /// One sound asked for.
  struct Event {
    std::string clip;  ///< the clip's name
    AudioBus bus;
    float volume;
    float pitch;
    bool loop;
    std::int64_t frame;  ///< engine frame it was asked for in
    double time;         ///< that frame's game time (also when asked for in a fixed step)
  };

  /// Plays `clip` (a clip without samples stays silent); listed as an event.
  static void play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& how = {});
  /// Loops `clip` on the music bus. The loop already playing goes on untouched (a scene that
  /// restarts keeps its music); another one replaces it. Listed when it starts.
  static void playMusic(const std::shared_ptr<const AudioClip>& clip, float volume = 1);
  /// Stops the music loop.
  static void stopMusic();
  /// The music loop playing, or null.
  static std::shared_ptr<const AudioClip> music();

  /// Mutes a bus on the output now and for any output installed later.
  static void setBusMuted(AudioBus bus, bool muted);
  /// Whether the bus is muted (as last set, whether or not an output is installed).
  static bool busMuted(AudioBus bus);
  /// Mutes the buses as the saved switches say (a missing key is on).
  static void applySettings(const SettingsStore& store);
  static void applySettings();  ///< from engine::settings()
  /// Sets a switch, saves the store and applies it.
  static void setSoundOn(bool on);
  /// Sets the music switch, saves the store and applies it.
  static void setMusicOn(bool on);
  static bool soundOn();  ///< as engine::settings() holds it
  /// The music switch as engine::settings() holds it.
  static bool musicOn();

  /// Starts or stops keeping events for takeEvents() (off by default, so a long run holds none).
  static void setListening(bool on);
  /// The events since the last call, oldest first.
  static std::vector<Event> takeEvents();

  /// Hands the current bus mutes and music to a newly installed output.
  static void attach(AudioOutput* output);
  /// Back to the start: no music, no events, buses unmuted, not listening.
  static void reset();
};

}  // namespace engine
