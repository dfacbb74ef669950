// The tick scheduler: tasks ticked each frame (and each late or fixed step) in the order they
// were registered, until they take themselves out.
//
// Any class implementing ITickable can be registered. A task that ends during a walk never
// costs the tasks behind it their tick; one registered during a walk is ticked in it.

#include <cstdio>
#include <memory>
#include <string>

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Engine.h"

using namespace engine;
using ZevoTools::Update::ITickable;
using ZevoTools::Update::UpdateType;
using ZevoTools::Update::ZevoUpdate;

// Counts its ticks; after `life` ticks it leaves the scheduler.
struct Counter : ITickable {
  Counter(std::string name, int life) : name(std::move(name)), life(life) {}
  void Tick() override {
    ++ticks;
    if (ticks == life) ZevoUpdate::Remove(*this);
  }
  std::int32_t InstanceId() const override { return 0; }
  std::string name;
  int life;
  int ticks = 0;
};

int main() {
  Engine eng;
  auto shortLived = std::make_shared<Counter>("short", 2);  // ends on its second tick
  auto steady = std::make_shared<Counter>("steady", -1);    // never ends
  auto late = std::make_shared<Counter>("late", -1);
  ZevoUpdate::Register(shortLived);  // the first Register makes the node "Zevo Update"
  ZevoUpdate::Register(steady);
  ZevoUpdate::Register(late, UpdateType::lateUpdate);
  eng.runFrames(10);
  for (const auto* c : {shortLived.get(), steady.get(), late.get()})
    std::printf("%-6s ticked %2d times in 10 frames\n", c->name.c_str(), c->ticks);
  std::printf("frame list holds %d task(s), late list %d\n", ZevoUpdate::Tasks.size(), ZevoUpdate::LateTasks.size());
  return steady->ticks == 10 && shortLived->ticks == 2 ? 0 : 1;
}
