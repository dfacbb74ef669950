#include "engine/records/Audio.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {
AudioOutput* installedOutput = nullptr;

std::uint32_t readU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t readU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct Pcm {
  std::vector<float> samples;
  int sampleRate = 0;
  int channels = 0;
};

// Reads a RIFF/WAVE file of 8- or 16-bit integer PCM. Every chunk length is checked against the
// bytes that are really there, so a truncated or hostile file is refused, never overread.
bool parseWav(const std::vector<unsigned char>& bytes, Pcm& out, std::string& why) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    why = "not a WAVE file";
    return false;
  }
  int bits = 0, format = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    const std::size_t size = readU32(chunk + 4);
    const std::size_t avail = bytes.size() - pos - 8;
    if (size > avail) {
      why = "a chunk runs past the end of the file";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = readU16(chunk + 8);
      out.channels = readU16(chunk + 10);
      out.sampleRate = static_cast<int>(readU32(chunk + 12));
      bits = readU16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    pos += 8 + size + (size & 1);  // chunks are padded to even lengths
  }
  if (format != 1 || (bits != 8 && bits != 16) || out.channels < 1 || out.sampleRate < 1 || !data) {
    why = "only 8- and 16-bit integer PCM is read";
    return false;
  }
  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  const std::size_t count = dataSize / bytesPerSample;
  out.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    out.samples[i] = bits == 8 ? (data[i] - 128) / 128.0f
                               : static_cast<std::int16_t>(readU16(data + 2 * i)) / 32768.0f;
  return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(std::string_view assetPath) {
  // Kept for the run, failures too, so a broken file is reported once.
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
  const std::string key(assetPath);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  const auto slash = key.find_last_of('/');
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  auto clip = std::make_shared<AudioClip>(name, 0.0f);
  cache.emplace(key, clip);

  std::string why;
  auto file = paths::resolveAsset(assetPath, &why);
  if (!file) {
    log::warning("Sound '" + key + "' refused: " + why);
    return clip;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    log::warning("Sound '" + key + "' could not be opened; it stays silent");
    return clip;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Pcm pcm;
  if (!parseWav(bytes, pcm, why)) {
    log::warning("Sound '" + key + "' could not be read (" + why + "); it stays silent");
    return clip;
  }
  clip->sampleRate_ = pcm.sampleRate;
  clip->channels_ = pcm.channels;
  clip->duration_ = static_cast<float>(pcm.samples.size() / static_cast<std::size_t>(pcm.channels)) / pcm.sampleRate;
  clip->samples_ = std::move(pcm.samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int sampleRate) {
  if (sampleRate < 1) sampleRate = 44100;
  auto clip = std::make_shared<AudioClip>(std::move(name), static_cast<float>(samples.size()) / sampleRate);
  clip->samples_ = std::move(samples);
  clip->sampleRate_ = sampleRate;
  return clip;
}

AudioOutput* AudioOutput::install(AudioOutput* output) {
  AudioOutput* previous = installedOutput;
  installedOutput = output;
  return previous;
}

AudioOutput* AudioOutput::current() { return installedOutput; }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("mute", &AudioSource::mute);
}

std::shared_ptr<AudioClip> AudioSource::loadedClip() {
  if (clip.empty()) return nullptr;
  if (!loaded_ || loadedPath_ != clip.path) {
    loaded_ = AudioClip::load(clip.path);
    loadedPath_ = clip.path;
  }
  return loaded_;
}

void AudioSource::playOneShot(float volumeScale) {
  auto sound = loadedClip();
  if (!sound) {
    log::warning("AudioSource on '" + node().path() + "' has no clip to play");
    return;
  }
  playOneShot(sound, volumeScale);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& sound, float volumeScale) {
  if (!sound) return;
  const float v = volume * volumeScale;
  played_.push_back({sound->name(), v, Time::time()});
  if (mute) return;
  if (AudioOutput* out = AudioOutput::current()) out->playOneShot(*sound, v, node().position());
}

}  // namespace engine
