/*
 * Passes sound requests to the current audio output, if there is one, and remembers mutes and
 * music in one shared state. Because that state is kept without an output, attach() can bring a
 * new one up to date. The saved switches are turned into bus mutes, and requests are noted as
 * events only while listening is on.
 */
#include "engine/audio/Sound.h"

#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"

namespace engine {

namespace {

// More unread events than this means nobody reads them: the oldest go.
constexpr std::size_t kMaxEvents = 4096;

struct State {
  bool muted[kAudioBusCount] = {false, false};
  std::shared_ptr<const AudioClip> music;
  float musicVolume = 1;
  bool listening = false;
  std::vector<Sound::Event> events;
};

State& state() {
  static State s;
  return s;
}

void note(const AudioClip& clip, const SoundPlay& how) {
  State& s = state();
  if (!s.listening) return;
  if (s.events.size() >= kMaxEvents) s.events.erase(s.events.begin());
  // Outside a running engine (a tool, a test) a sound has no frame: 0.
  Engine* running = Engine::tryCurrent();
  s.events.push_back({clip.name(), how.bus, how.volume, how.pitch, how.loop, running ? running->time().frameCount : 0,
                      running ? running->time().time : 0.0});
}

// Sound off mutes the music too, whatever its own switch says: sound 0 with music 1 mutes both
// buses, sound 1 with music 0 only the music.
void applySwitches(bool soundOn, bool musicOn) {
  Sound::setBusMuted(AudioBus::Effects, !soundOn);
  Sound::setBusMuted(AudioBus::Music, !soundOn || !musicOn);
}

}  // namespace

void Sound::play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& how) {
  if (!clip) return;
  // Noted before the output is looked up, so muted or deviceless plays are listed too.
  note(*clip, how);
  if (AudioOutput* out = AudioOutput::current()) out->play(clip, how);
}

void Sound::playMusic(const std::shared_ptr<const AudioClip>& clip, float volume) {
  State& s = state();
  // Clips are compared by pointer. The same clip at another volume changes nothing, and neither
  // does stopping when no music is set.
  if (clip == s.music) return;
  s.music = clip;
  s.musicVolume = volume;
  if (clip) {
    SoundPlay how;
    how.bus = AudioBus::Music;
    how.volume = volume;
    how.loop = true;
    note(*clip, how);
  }
  if (AudioOutput* out = AudioOutput::current()) out->playMusic(clip, volume);
}

void Sound::stopMusic() { playMusic(nullptr); }

std::shared_ptr<const AudioClip> Sound::music() { return state().music; }

void Sound::setBusMuted(AudioBus bus, bool muted) {
  state().muted[static_cast<int>(bus)] = muted;
  if (AudioOutput* out = AudioOutput::current()) out->setBusMuted(bus, muted);
}

bool Sound::busMuted(AudioBus bus) { return state().muted[static_cast<int>(bus)]; }

void Sound::applySettings(const SettingsStore& store) {
  applySwitches(store.getInt(kSoundKey, 1) != 0, store.getInt(kMusicKey, 1) != 0);
}

void Sound::applySettings() { applySettings(settings()); }

void Sound::setSoundOn(bool on) {
  SettingsStore& store = settings();
  store.setInt(kSoundKey, on ? 1 : 0);
  store.save();
  // Both switches are read again, so turning sound on leaves the music muted if its own switch is
  // off.
  applySettings(store);
}

void Sound::setMusicOn(bool on) {
  SettingsStore& store = settings();
  store.setInt(kMusicKey, on ? 1 : 0);
  store.save();
  applySettings(store);
}

bool Sound::soundOn() { return settings().getInt(kSoundKey, 1) != 0; }

bool Sound::musicOn() { return settings().getInt(kMusicKey, 1) != 0; }

void Sound::setListening(bool on) {
  state().listening = on;
  if (!on) state().events.clear();
}

std::vector<Sound::Event> Sound::takeEvents() {
  std::vector<Event> out;
  // The swap hands over the list and leaves an empty one, so no event is returned twice.
  out.swap(state().events);
  return out;
}

void Sound::attach(AudioOutput* output) {
  if (!output) return;
  const State& s = state();
  output->setBusMuted(AudioBus::Effects, s.muted[0]);
  output->setBusMuted(AudioBus::Music, s.muted[1]);
  // The mutes go first, so music starting on a muted bus is not heard for a moment.
  if (s.music) output->playMusic(s.music, s.musicVolume);
}

void Sound::reset() {
  State& s = state();
  // Clears only the remembered state, so the output is told separately below. The saved switches
  // stay as they are and count again at the next applySettings().
  s = State{};
  if (AudioOutput* out = AudioOutput::current()) {
    out->playMusic(nullptr, 0);
    out->setBusMuted(AudioBus::Effects, false);
    out->setBusMuted(AudioBus::Music, false);
  }
}

}  // namespace engine
