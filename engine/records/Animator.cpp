#include "engine/records/Animator.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/loop/Time.h"

namespace engine {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("speed", &Animator::speed)
      .field("currentState", &Animator::currentState)
      .field("model", &Animator::model)
      .field("crossFade", &Animator::crossFade);
}

namespace {

// The text of every trigger name given by name so far, shared by all controllers: a crowd of
// members firing "Walk" keeps one copy. Entries are never removed (references stay valid).
struct TriggerNames {
  std::mutex lock;
  std::unordered_map<int, std::string> byHash;
  TriggerNames() {
    for (std::string_view state : Animator::kStates) byHash.try_emplace(Animator::stringToHash(state), state);
  }
};

TriggerNames& triggerNames() {
  static TriggerNames names;
  return names;
}

}  // namespace

Animator::Animator() {
  setTriggers_.reserve(kStateCount);
  namedTriggers_.reserve(kStateCount);
  fireCounts_.reserve(kStateCount);
  firedTriggers.reserve(kTriggerHistory);
}

int Animator::stateIndex(std::string_view name) {
  for (int i = 0; i < kStateCount; ++i)
    if (kStates[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

void Animator::advance(float seconds) {
  // Triggers in the order fired; the last one that names a state wins this step.
  static const std::array<int, kStateCount> stateHashes = [] {
    std::array<int, kStateCount> h{};
    for (int i = 0; i < kStateCount; ++i)
      h[static_cast<std::size_t>(i)] = stringToHash(kStates[static_cast<std::size_t>(i)]);
    return h;
  }();
  int next = -1;
  for (auto it = setTriggers_.begin(); it != setTriggers_.end();) {
    const auto found = std::find(stateHashes.begin(), stateHashes.end(), *it);
    if (found == stateHashes.end()) {
      ++it;
      continue;
    }
    next = static_cast<int>(found - stateHashes.begin());
    it = setTriggers_.erase(it);
  }
  if (next >= 0 && next != playback_.state) {  // a trigger for the state playing leaves it playing on
    playback_.previous = playback_.state;
    playback_.previousTime = playback_.time;
    playback_.state = next;
    playback_.time = 0;
    playback_.weight = crossFade > 0 ? 0.0f : 1.0f;
  }

  // A speed that is not a number would make every later pose one: it plays as a standstill.
  const double rate = std::isfinite(speed) ? speed : 0.0f;
  const double step = std::isfinite(seconds) ? seconds : 0.0f;
  playback_.time += step * rate;
  if (playback_.previous >= 0) {
    playback_.previousTime += step * rate;
    playback_.weight = crossFade > 0 && std::isfinite(crossFade)
                           ? std::min(1.0f, playback_.weight + static_cast<float>(step) / crossFade)
                           : 1.0f;
    if (playback_.weight >= 1.0f) {
      playback_.weight = 1;
      playback_.previous = -1;
      playback_.previousTime = 0;
    }
  }
}

void Animator::lateUpdate() { advance(Time::deltaTime()); }

std::string Animator::nameOf(int hash) const {
  if (std::find(namedTriggers_.begin(), namedTriggers_.end(), hash) != namedTriggers_.end()) {
    TriggerNames& names = triggerNames();
    std::lock_guard<std::mutex> hold(names.lock);
    auto it = names.byHash.find(hash);
    if (it != names.byHash.end()) return it->second;  // short names fit the string itself
  }
  return "#" + std::to_string(hash);
}

void Animator::setTrigger(std::string_view name) {
  const int hash = stringToHash(name);
  if (std::find(namedTriggers_.begin(), namedTriggers_.end(), hash) == namedTriggers_.end()) {
    TriggerNames& names = triggerNames();
    {
      std::lock_guard<std::mutex> hold(names.lock);
      names.byHash.try_emplace(hash, name);
    }
    namedTriggers_.push_back(hash);
  }
  setTrigger(hash);
}

void Animator::record(std::string_view name) {
  // A ring kept in order: once full the oldest entry's string is reused for the newest.
  if (firedTriggers.size() < kTriggerHistory) {
    firedTriggers.emplace_back(name);
  } else {
    std::rotate(firedTriggers.begin(), firedTriggers.begin() + 1, firedTriggers.end());
    firedTriggers.back().assign(name);
  }
  const int key = stringToHash(name);
  auto it = std::find_if(fireCounts_.begin(), fireCounts_.end(), [key](const auto& c) { return c.first == key; });
  if (it == fireCounts_.end()) fireCounts_.emplace_back(key, 1);
  else ++it->second;
}

void Animator::setTrigger(int hash) {
  // Kept in the order last fired: the state machine plays the latest.
  setTriggers_.erase(std::remove(setTriggers_.begin(), setTriggers_.end(), hash), setTriggers_.end());
  setTriggers_.push_back(hash);
  currentState = nameOf(hash);
  record(currentState);
}

void Animator::resetTrigger(std::string_view name) { resetTrigger(stringToHash(name)); }

void Animator::resetTrigger(int hash) {
  setTriggers_.erase(std::remove(setTriggers_.begin(), setTriggers_.end(), hash), setTriggers_.end());
}

bool Animator::isTriggerSet(std::string_view name) const {
  return std::find(setTriggers_.begin(), setTriggers_.end(), stringToHash(name)) != setTriggers_.end();
}

bool Animator::consumeTrigger(std::string_view name) {
  const bool was = isTriggerSet(name);
  resetTrigger(name);
  return was;
}

int Animator::triggerCount(std::string_view name) const {
  const int key = stringToHash(name);
  for (const auto& [hash, fires] : fireCounts_)
    if (hash == key) return fires;
  return 0;
}

float Animator::getFloat(int hash) const {
  auto it = floats_.find(hash);
  return it == floats_.end() ? 0.0f : it->second;
}
void Animator::setFloat(int hash, float value) { floats_[hash] = value; }

int Animator::getInteger(int hash) const {
  auto it = ints_.find(hash);
  return it == ints_.end() ? 0 : it->second;
}
void Animator::setInteger(int hash, int value) { ints_[hash] = value; }

bool Animator::getBool(int hash) const {
  auto it = bools_.find(hash);
  return it != bools_.end() && it->second;
}
void Animator::setBool(int hash, bool value) { bools_[hash] = value; }

// A parameter exists once it has been set, even to zero or false; triggers are not looked at.
bool Animator::hasParameter(int hash) const {
  return floats_.count(hash) != 0 || ints_.count(hash) != 0 || bools_.count(hash) != 0;
}

}  // namespace engine
