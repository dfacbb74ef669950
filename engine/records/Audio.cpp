/*
 * Turns sound files into shared clips of float samples and passes a source's plays on to the
 * mixer. AudioClip::load checks its cache, reads the file, picks the parser by the first four
 * bytes and fills the clip; a failure at any step leaves it silent but still usable. AudioSource
 * keeps the clip it last loaded, records a play in a bounded history, then calls Sound::play
 * unless muted. The installed output and the folder of files still to come are state shared by the
 * whole program.
 */
#include "engine/records/Audio.h"

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/audio/Sound.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Time.h"

#if SKYFIST_HAVE_STB_VORBIS
// The decoder's code is compiled once elsewhere (the system's stb library, or the browser
// build's own copy); here only its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#endif

namespace engine {

namespace {
AudioOutput* installedOutput = nullptr;
constexpr int kSourcePriority = soundPriority::Hit;

// Assembles little-endian bytes one at a time, so the pointer needs no alignment. The top byte is
// widened to unsigned first, because shifting a value of 128 or more by 24 would not fit an int.
std::uint32_t readU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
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
  // At least 8 bytes must remain for a chunk's id and length, which also keeps the subtraction for
  // `avail` from wrapping below zero. Chunks with other ids are skipped, and "fmt " and "data" may
  // come in either order since they are judged together after the loop.
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    const std::size_t size = readU32(chunk + 4);
    const std::size_t avail = bytes.size() - pos - 8;
    if (size > avail) {
      why = "a chunk runs past the end of the file";
      return false;
    }
    // The fields read here end at byte 24 of the chunk, 8 of header and 16 of body, hence the
    // minimum size.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = readU16(chunk + 8);
      out.channels = readU16(chunk + 10);
      out.sampleRate = static_cast<int>(readU32(chunk + 12));
      bits = readU16(chunk + 22);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // A 5-byte chunk moves `pos` by 8 + 5 + 1 = 14. Without the pad byte, the next id would be
    // read one byte early.
    pos += 8 + size + (size & 1);  // chunks are padded to even lengths
  }
  if (format != 1 || (bits != 8 && bits != 16) || out.channels < 1 || out.sampleRate < 1 || !data) {
    why = "only 8- and 16-bit integer PCM is read";
    return false;
  }
  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  // Counts single samples over all channels, not frames; an odd trailing byte in 16-bit data is
  // dropped by the division.
  const std::size_t count = dataSize / bytesPerSample;
  out.samples.resize(count);
  // 8-bit WAV samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0; 16-bit ones are
  // signed, so -32768 becomes -1. Both land in -1 up to just under 1.
  for (std::size_t i = 0; i < count; ++i)
    out.samples[i] = bits == 8 ? (data[i] - 128) / 128.0f : static_cast<std::int16_t>(readU16(data + 2 * i)) / 32768.0f;
  return true;
}
// Walks the Ogg pages: each must be whole, and the last one must end the stream, so a file cut
// short is refused rather than played as far as it goes.
bool checkOggPages(const std::vector<unsigned char>& bytes, std::string& why) {
  std::size_t pos = 0;
  bool ended = false;
  while (pos < bytes.size()) {
    const std::size_t left = bytes.size() - pos;
    if (left < 27 || std::memcmp(bytes.data() + pos, "OggS", 4) != 0) {
      why = left < 27 ? "the file ends inside an Ogg page (truncated)" : "no Ogg page at byte " + std::to_string(pos);
      return false;
    }
    // A page is a 27-byte header whose last byte counts the segments, then one length byte per
    // segment, then the body. Each part is measured against `left` before it is read: with 2
    // segments of lengths 255 and 10, the page takes 27 + 2 + 265 = 294 bytes.
    const std::size_t segments = bytes[pos + 26];
    if (left < 27 + segments) {
      why = "the file ends inside an Ogg page (truncated)";
      return false;
    }
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += bytes[pos + 27 + i];
    if (left < 27 + segments + body) {
      why = "the file ends inside an Ogg page (truncated)";
      return false;
    }
    // Overwritten on each page, so after the loop it tells about the last page only.
    ended = (bytes[pos + 5] & 4) != 0;  // the page that ends the stream
    pos += 27 + segments + body;
  }
  if (!ended) {
    why = "the file ends before its stream does (truncated)";
    return false;
  }
  return true;
}

// Checks the page structure before decoding, so a cut file gets a truncation message even in a
// build without the decoder.
bool parseOgg(const std::vector<unsigned char>& bytes, Pcm& out, std::string& why) {
  if (!checkOggPages(bytes, why)) return false;
#if SKYFIST_HAVE_STB_VORBIS
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  if (frames < 0 || !decoded || channels < 1 || rate < 1) {
    // The decoder allocates its output with malloc, so this side must free it on both paths;
    // freeing null does nothing.
    std::free(decoded);
    why = "not an Ogg Vorbis stream the decoder can read";
    return false;
  }
  out.channels = channels;
  out.sampleRate = rate;
  // `frames` counts samples per channel, so the interleaved total is frames times channels.
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
  out.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) out.samples[i] = decoded[i] / 32768.0f;
  std::free(decoded);
  return true;
#else
  why = "this build has no Ogg Vorbis decoder";
  return false;
#endif
}

}  // namespace

namespace {
std::string laterFolder;  // see AudioClip::expectLater
}  // namespace

void AudioClip::expectLater(std::string folder) { laterFolder = std::move(folder); }

void AudioClip::arrived() { laterFolder.clear(); }

std::shared_ptr<AudioClip> AudioClip::load(std::string_view assetPath) {
  // Kept for the run, failures too, so a broken file is reported once.
  // Looked up by the view itself: a sound played again in play builds no key string.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const noexcept { return std::hash<std::string_view>{}(path); }
  };
  // std::equal_to<> is needed along with the transparent hash for find to accept a string_view.
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>, PathHash, std::equal_to<>> cache;
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  const std::string key(assetPath);

  const auto slash = key.find_last_of('/');
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  // "sounds/hit.ogg" gives "hit"; a name whose only dot comes first, such as ".ogg", is kept
  // whole.
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  auto clip = std::make_shared<AudioClip>(name, 0.0f);
  // The empty test matters: an empty prefix would match every path. A path that does not resolve
  // falls through, to be reported below as usual.
  if (!laterFolder.empty() && assetPath.substr(0, laterFolder.size()) == laterFolder) {
    const auto file = paths::resolveAsset(assetPath);
    std::error_code ec;
    if (file && !std::filesystem::exists(*file, ec)) {
      clip->placeholder_ = true;  // not kept: the file is on its way
      return clip;
    }
  }
  // Stored before the file is read, so every early return below leaves the silent clip in the
  // cache. The samples are filled in later through the same shared pointer.
  cache.emplace(key, clip);

  std::string why;
  auto file = paths::resolveAsset(assetPath, &why);
  if (!file) {
    log::error("Sound '" + key + "' refused: " + why + "; it plays silent");
    return clip;
  }
  files::ReadResult read = files::readRegularFile(*file, kMaxFileBytes, "a sound file");
  if (read.status != files::ReadStatus::Read) {
    log::error("Sound '" + key + "' could not be opened (" + file->string() + " " +
               (read.problem.empty() ? std::string("is missing or unreadable") : read.problem) + "); it plays silent");
    return clip;
  }
  // Copied to unsigned bytes because the parsers do arithmetic on them, and a plain char may be
  // negative.
  std::vector<unsigned char> bytes(read.text.begin(), read.text.end());
  Pcm pcm;
  const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  const bool wav = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
  if (!ogg && !wav) why = bytes.empty() ? "the file is empty" : "neither an Ogg Vorbis nor a WAVE file";
  if ((!ogg && !wav) || (ogg && !parseOgg(bytes, pcm, why)) || (wav && !parseWav(bytes, pcm, why))) {
    log::error("Sound '" + key + "' could not be read (" + why + "); it plays silent");
    return clip;
  }
  clip->sampleRate_ = pcm.sampleRate;
  clip->channels_ = pcm.channels;
  // Samples are divided by channels to get frames: 88200 stereo samples at 44100 per second last 1
  // second. Both parsers refuse channel counts and rates below 1, so neither division is by zero.
  // This must run before the samples are moved out.
  clip->duration_ = static_cast<float>(pcm.samples.size() / static_cast<std::size_t>(pcm.channels)) / pcm.sampleRate;
  clip->samples_ = std::move(pcm.samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int sampleRate) {
  // Replaces a rate that would make the duration below a division by zero or negative.
  if (sampleRate < 1) sampleRate = 44100;
  auto clip = std::make_shared<AudioClip>(std::move(name), static_cast<float>(samples.size()) / sampleRate);
  clip->samples_ = std::move(samples);
  clip->sampleRate_ = sampleRate;
  return clip;
}

void AudioOutput::play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& how) {
  if (clip && how.bus == AudioBus::Effects && !how.loop) playOneShot(*clip, how.volume, Vec3{});
}

// Sound is attached to the same output, so the two must change together; passing null detaches
// both.
AudioOutput* AudioOutput::install(AudioOutput* output) {
  AudioOutput* previous = installedOutput;
  installedOutput = output;
  Sound::attach(output);
  return previous;
}

AudioOutput* AudioOutput::current() { return installedOutput; }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("mute", &AudioSource::mute);
}

std::shared_ptr<AudioClip> AudioSource::loadedClip() {
  if (clip.empty()) return nullptr;
  // Reloads when the path was changed or the clip held is a placeholder, so a source picks up its
  // file once it has arrived.
  if (!loaded_ || loadedPath_ != clip.path || loaded_->placeholder()) {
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
  // A ring kept in order: once full the oldest entry (and its string's memory) takes the newest.
  if (played_.size() < kPlayedHistory) {
    played_.push_back({sound->name(), v, Time::time()});
  } else {
    // Rotating by one brings the oldest entry to the back, where it is overwritten. On the 17th
    // play the size stays 16 and firstPlayed_ becomes 1, so playCount() gives 17.
    std::rotate(played_.begin(), played_.begin() + 1, played_.end());
    Played& latest = played_.back();
    latest.clip.assign(sound->name());
    latest.volume = v;
    latest.time = Time::time();
    ++firstPlayed_;
  }
  // Tested after recording, so muted plays still count in the history.
  if (mute) return;
  SoundPlay how;
  how.volume = v;
  how.priority = kSourcePriority;
  how.useFallback = true;  // a scene's source whose file is broken still sounds
  Sound::play(sound, how);
}

}  // namespace engine
