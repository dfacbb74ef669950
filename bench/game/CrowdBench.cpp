// The per-member cost of a crowd's frame as the crowd grows: a patrolling grid that turns at a
// marker, and turning rings. Each runs beside the same placement done by a raw loop over the nodes.
// Arguments: members, formation (0 grid, 1 rings).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/loop/Engine.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Direction.h"
#include "game/GameComponents.h"

using namespace engine;
using namespace skyfist;

namespace {

constexpr int kPerRing = 100;

struct Crowd {
  Engine eng;
  CharacterSpawner* spawner = nullptr;
  Direction* group = nullptr;

  Crowd(int members, bool rings) {
    registerGameComponents();
    Scene& scene = eng.activeScene();
    SceneNode& templ = scene.createNode("Member");
    templ.addComponent<Character>();
    templ.setActive(false);
    SceneNode& g = scene.createNode("Group");
    group = &g.addComponent<Direction>();
    SceneNode& crowdNode = scene.createNode("Crowd", &g);
    spawner = &crowdNode.addComponent<CharacterSpawner>();
    spawner->memberTemplate = templ.getComponent<Character>();
    spawner->alignment = rings ? 360.0f / kPerRing : 1.0f;
    if (rings) {
      spawner->size = {kPerRing, 0};
      spawner->segmentCount = members / kPerRing;
      spawner->radius = 5;
      spawner->segmentDist = 1;
      spawner->CreateCircular();
      spawner->isCircular = true;
      group->isCircular = true;
    } else {
      spawner->size = {members / kPerRing, kPerRing};
      spawner->CreateSquare();
    }
    eng.frame();
  }
};

void BM_CrowdScale(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const bool rings = state.range(1) == 1;
  Crowd crowd(members, rings);
  float heading = 0;
  for (auto _ : state) {
    if (!rings) crowd.spawner->LookPosition(heading += 1);  // the grid turns at a marker
    crowd.eng.frame();
  }
  state.SetItemsProcessed(state.iterations() * members);
}

// The same placement straight on the nodes: no frame, no references, no checks.
void BM_CrowdScale_Baseline(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const bool rings = state.range(1) == 1;
  Crowd crowd(members, rings);
  std::vector<SceneNode*> nodes;
  for (const auto& m : crowd.spawner->characters) nodes.push_back(&m->node());
  const Vec3 centre = crowd.spawner->node().position();
  float heading = 0;
  float time = 0;
  for (auto _ : state) {
    heading += 1;
    time += 1.0f / 44;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      if (!rings) {
        nodes[k]->setLocalEulerAngles({0, heading, 0});
        continue;
      }
      const float theta = 0.017453292f * 3.6f * static_cast<float>(k % kPerRing) + time * 0.57f;
      const float r = 5.0f + static_cast<float>(k / kPerRing);
      nodes[k]->setPosition(centre + Vec3{std::sin(theta) * r, 0, std::cos(theta) * r});
      Vec3 e = nodes[k]->localEulerAngles();
      e.y = std::atan2(-std::sin(theta), -std::cos(theta)) * 57.29578f;
      nodes[k]->setLocalEulerAngles(e);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * members);
}

}  // namespace

BENCHMARK(BM_CrowdScale_Baseline)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdScale)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
