#pragma once
// The tap log: a run's taps as a file, {"taps": [[frame, x, y], ...]} with frames from 1 and
// positions in engine screen pixels (origin bottom-left). --record writes one, --replay plays
// one back; a replay gives the same summary and state hash as the run that recorded it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/Input.h"
#include "engine/math/Vec.h"

namespace skyfist {

/// The largest tap log read: an hour of tapping on every other frame is about 3 MB.
constexpr std::uint64_t kMaxTapLogBytes = 64ull * 1024 * 1024;

struct Tap {
  std::int64_t frame;
  engine::Vec2 at;
};

/// Writes taps as {"taps": [[frame, x, y], ...]}. Returns false with a message on failure.
/// Written through a temporary and a rename: on failure the file that was there is kept.
bool writeTaps(const std::string& file, const std::vector<Tap>& taps, std::string& error);
/// Whether `file` can be written, checked before a run records to it (nothing is truncated).
bool canRecordTo(const std::string& file, std::string& error);
/// Reads a file written by writeTaps; a bad file gives false with the file, place and problem.
/// Only a regular file of at most kMaxTapLogBytes is read; a NUL byte or text after the value
/// is refused.
bool readTaps(const std::string& file, std::vector<Tap>& taps, std::string& error);

/// Replays recorded taps: down on the tap's frame, up on the next.
class ReplayInput final : public engine::InputSource {
 public:
  explicit ReplayInput(std::vector<Tap> taps);
  void poll(std::int64_t frame, engine::RawInput& out) override { script_.poll(frame, out); }

 private:
  engine::ScriptedInput script_;
};

/// Wraps a source and records every frame on which the pointer went down.
class RecordingInput final : public engine::InputSource {
 public:
  explicit RecordingInput(engine::InputSource& inner) : inner_(inner) {}
  void poll(std::int64_t frame, engine::RawInput& out) override;
  const std::vector<Tap>& taps() const { return taps_; }

 private:
  engine::InputSource& inner_;
  std::vector<Tap> taps_;
  bool wasHeld_ = false;
};

}  // namespace skyfist
