#include "engine/loop/ProgramState.h"

#include <algorithm>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/device/AnalyticsClient.h"
#include "engine/device/SocialClient.h"
#include "engine/records/TapFeedback.h"

namespace engine {
namespace {
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}
}  // namespace

void ProgramState::addReset(void (*reset)()) {
  std::vector<void (*)()>& list = resets();
  if (reset != nullptr && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void ProgramState::resetAll() {
  // The upper layers first: their state may refer to the lower layers'.
  const std::vector<void (*)()> list = resets();
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
  resetEngineState();
}

void resetEngineState() {
  TapFeedback::reset();
  AnalyticsClient::reset();
  SocialClient::reset();
  Sound::reset();  // no music left playing, no sound events left over, both switches on
}

}  // namespace engine
