#pragma once
// Sound: clips, the audio source record, and the output a front end may provide.
//
// An AudioSource records every sound it plays (clip, volume, game time) and hands it to the
// installed AudioOutput; with none installed (headless runs, tests) playing is silent.
// Clips named by an AssetPath are decoded whole when loaded (on first play, or before, by the
// game's own load step): Ogg Vorbis and 8/16-bit PCM WAV files give their samples and duration; a
// missing, truncated or unreadable file is reported once, naming it, and the clip stays silent
// (its duration is 0).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundPlay.h"
#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class AudioClip {
 public:
  /// A silent clip of `durationSeconds` (samples come from load or fromSamples).
  AudioClip(std::string name, float durationSeconds) : name_(std::move(name)), duration_(durationSeconds) {}

  /// The largest sound file read: the game's clips are a few hundred kilobytes; ten minutes of
  /// CD-quality stereo is about 100 MB.
  static constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;
  /// The clip of an asset path, loaded once and shared; a failed load gives a silent clip. Only
  /// a regular file of at most kMaxFileBytes is read (a FIFO or a device is refused unread).
  static std::shared_ptr<AudioClip> load(std::string_view assetPath);
  /// Files under `folder` (an asset path prefix such as "sounds/") come later: a page downloads
  /// them after its start. Until arrived(), loading one that is not there yet gives a silent
  /// placeholder that is neither reported nor kept, so a later load reads the file once it is
  /// in. An empty `folder` expects nothing.
  static void expectLater(std::string folder);
  /// The files expected later are in place (or will not come): loads read and report as always.
  static void arrived();
  /// A clip made in code: mono samples in -1..1 at `sampleRate` per second.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples, int sampleRate = 44100);

  /// The file name without folder or extension for a loaded clip, else the name it was made with.
  const std::string& name() const { return name_; }
  float duration() const { return duration_; }                    ///< seconds
  const std::vector<float>& samples() const { return samples_; }  ///< interleaved; may be empty
  /// Samples per second of `samples()`.
  int sampleRate() const { return sampleRate_; }
  /// Channels interleaved in `samples()` (1 = mono).
  int channels() const { return channels_; }
  /// A stand-in given while the clip's file is still to come (see expectLater).
  bool placeholder() const { return placeholder_; }

 private:
  std::string name_;
  float duration_;
  std::vector<float> samples_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  bool placeholder_ = false;
};

/// Where sounds go. A front end implements it and installs it with AudioOutput::install.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Plays a clip once at `volume` (0..1) from a world position.
  virtual void playOneShot(const AudioClip& clip, float volume, Vec3 position) = 0;
  /// Plays a clip on a bus as `how` says. An output without buses (the default) hands one-shot
  /// effects to playOneShot and drops the rest.
  virtual void play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& how);
  /// Loops `clip` on the music bus in place of what played there; null stops the music.
  virtual void playMusic(const std::shared_ptr<const AudioClip>& /*clip*/, float /*volume*/) {}
  /// Mutes or unmutes a bus (the player's switches).
  virtual void setBusMuted(AudioBus /*bus*/, bool /*muted*/) {}

  /// Installs the output (not owned; null = silent). Returns the previous one.
  static AudioOutput* install(AudioOutput* output);
  static AudioOutput* current();  ///< the installed output, or null
};

class AudioSource : public SceneComponent {
 public:
  AssetPath clip;     ///< the default clip
  float volume = 1;   ///< 0..1
  bool mute = false;  ///< plays are still recorded, nothing reaches the output

  /// One recorded play.
  struct Played {
    std::string clip;  ///< the clip's name
    float volume;      ///< effective volume (source volume x scale)
    float time;        ///< game time
  };

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<AudioSource>& t);

  /// Plays the default clip once; without a default clip nothing happens (a warning is logged).
  void playOneShot(float volumeScale = 1);
  /// Plays `sound` once; null does nothing.
  void playOneShot(const std::shared_ptr<AudioClip>& sound, float volumeScale = 1);
  /// The default clip, loaded on first use; null when `clip` is empty.
  std::shared_ptr<AudioClip> loadedClip();

  /// How many of the latest plays played() keeps.
  static constexpr std::size_t kPlayedHistory = 16;

  /// Room for the play history from the start, so that playing allocates nothing.
  AudioSource() { played_.reserve(kPlayedHistory); }

  int playCount() const { return firstPlayed_ + static_cast<int>(played_.size()); }  ///< since the start
  /// The latest plays (up to kPlayedHistory), oldest first; the one at index i is play
  /// firstPlayedIndex() + i since the start.
  const std::vector<Played>& played() const { return played_; }
  /// The index since the start of the first play kept in played().
  int firstPlayedIndex() const { return firstPlayed_; }

 private:
  std::vector<Played> played_;
  int firstPlayed_ = 0;  // plays dropped from the front of played_
  std::shared_ptr<AudioClip> loaded_;
  std::string loadedPath_;
};

}  // namespace engine
