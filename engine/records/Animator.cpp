#include "engine/records/Animator.h"

#include <algorithm>

namespace engine {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("speed", &Animator::speed).field("currentState", &Animator::currentState);
}

std::string Animator::nameOf(int hash) const {
  auto it = triggerNames_.find(hash);
  return it != triggerNames_.end() ? it->second : "#" + std::to_string(hash);
}

void Animator::setTrigger(std::string_view name) {
  const int hash = stringToHash(name);
  triggerNames_.try_emplace(hash, name);  // builds the entry only for a name not seen before
  setTrigger(hash);
}

void Animator::setTrigger(int hash) {
  if (std::find(setTriggers_.begin(), setTriggers_.end(), hash) == setTriggers_.end()) setTriggers_.push_back(hash);
  std::string name = nameOf(hash);
  firedTriggers.push_back(name);
  currentState = std::move(name);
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
  return static_cast<int>(std::count(firedTriggers.begin(), firedTriggers.end(), name));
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

bool Animator::hasParameter(int hash) const {
  return floats_.count(hash) != 0 || ints_.count(hash) != 0 || bools_.count(hash) != 0;
}

}  // namespace engine
