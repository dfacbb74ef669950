#include "engine/audio/MixerOutput.h"

namespace engine {

MixerOutput::MixerOutput(int sampleRate, int maxVoices) : mixer_(sampleRate, maxVoices) {
  // Headroom: a hit, a kill and the music together stay near full scale rather than far past it.
  mixer_.setBusVolume(AudioBus::Effects, kEffectsVolume);
}

void MixerOutput::playOneShot(const AudioClip& clip, float volume, Vec3) {
  SoundPlay how;
  how.volume = volume;
  // A bare reference may not outlive the call: the voice gets a copy of its own.
  play(std::make_shared<const AudioClip>(clip), how);
}

void MixerOutput::play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& how) {
  if (!clip) return;
  std::shared_ptr<const AudioClip> sound = clip;
  if (clip->samples().empty() && how.useFallback) sound = standIn(*clip);
  if (!sound) return;
  lock();
  const bool started = mixer_.play(sound, how) != 0;
  unlock();
  if (started) ++plays_;
}

void MixerOutput::playMusic(const std::shared_ptr<const AudioClip>& clip, float volume) {
  SoundPlay how;
  how.bus = AudioBus::Music;
  how.volume = volume;
  how.loop = true;
  how.priority = soundPriority::Music;
  lock();
  if (!(clip && clip == musicClip_ && mixer_.playing(music_))) {
    mixer_.stopBus(AudioBus::Music);
    musicClip_ = clip;
    music_ = clip ? mixer_.play(clip, how) : 0;
  }
  unlock();
}

int MixerOutput::voicesPlaying() {
  lock();
  const int n = mixer_.activeVoices();
  unlock();
  return n;
}

void MixerOutput::setBusMuted(AudioBus bus, bool muted) {
  lock();
  mixer_.setBusMuted(bus, muted);
  unlock();
}

}  // namespace engine
