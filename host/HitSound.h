#pragma once
// The hands' hit sound, made by the program: a short low thump with a click on top. Used when a
// level's sound file cannot be read, and written to assets/sounds/hit.wav for the scenes.

#include <memory>
#include <string>
#include <vector>

#include "engine/records/Audio.h"

namespace host {

/// Mono samples in -1..1 of the hit sound at `sampleRate` (about 0.22 s).
std::vector<float> makeHitSound(int sampleRate = 44100);
/// The hit sound as a clip, made once.
std::shared_ptr<engine::AudioClip> builtInHitSound();
/// Writes mono samples as a 16-bit PCM WAV file. False with the reason in `error`.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error);

}  // namespace host
