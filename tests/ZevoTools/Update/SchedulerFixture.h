#pragma once
// A headless engine with the scheduler's static lists emptied before and after each test, and a
// task that records its ticks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Engine.h"

namespace zevotest {

/// The toolkit's program-wide state as a fresh program has it (the lists, every tween).
inline void clearSchedulerLists() { ZevoTools::resetToolkitState(); }

class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() { clearSchedulerLists(); }
  ~SchedulerTest() override { clearSchedulerLists(); }  // before the engine goes

  engine::Engine eng;
};

/// Appends its name to a shared log at each tick and then runs an optional hook.
class Probe : public ZevoTools::Update::ITickable {
 public:
  Probe(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(&log) {}
  void Tick() override {
    log->push_back(name);
    if (onTick) onTick(*this);
  }
  std::int32_t InstanceId() const override { return 0; }

  std::string name;
  std::vector<std::string>* log;
  std::function<void(Probe&)> onTick;
};

inline std::shared_ptr<Probe> probe(std::string name, std::vector<std::string>& log) {
  return std::make_shared<Probe>(std::move(name), log);
}

}  // namespace zevotest
