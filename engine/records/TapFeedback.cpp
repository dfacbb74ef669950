/*
 * Keeps the latest taps in a fixed ring and the reach of one frame, in a single store shared by
 * the whole program. Writers stamp their data with the running engine and its frame or scene load,
 * and readers compare those stamps to tell whether the data still applies.
 */
#include "engine/records/TapFeedback.h"

#include "engine/loop/Engine.h"

namespace engine {
namespace {

struct Store {
  std::array<TapRecord, TapFeedback::kKept> ring{};
  int next = 0;  // the slot the next tap goes to
  Vec3 reachCentre{};
  float reachRadius = 0;
  const Engine* reachEngine = nullptr;
  std::int64_t reachFrame = -1;
};

Store& store() {
  static Store s;
  return s;
}

void add(TapOutcome outcome, Vec2 screen, Vec3 landing) {
  TapRecord r;
  r.outcome = outcome;
  r.screen = screen;
  r.landing = landing;
  // Without a running engine the tap is still kept, but its null engine means isCurrent() rejects
  // it.
  if (Engine* eng = Engine::tryCurrent()) {
    r.engine = eng;
    r.frame = eng->time().frameCount;
    r.realTime = eng->time().unscaledTime;
    r.sceneLoad = eng->sceneLoads();
  }
  Store& s = store();
  s.ring[static_cast<std::size_t>(s.next)] = r;
  s.next = (s.next + 1) % TapFeedback::kKept;
}

}  // namespace

void TapFeedback::accepted(Vec2 screen, Vec3 landing) { add(TapOutcome::Accepted, screen, landing); }

void TapFeedback::refused(TapOutcome why, Vec2 screen) { add(why, screen, {}); }

void TapFeedback::handBusy(Vec2 screen, Vec3 hand) { add(TapOutcome::HandBusy, screen, hand); }

void TapFeedback::setReach(Vec3 centre, float radius) {
  Store& s = store();
  s.reachCentre = centre;
  s.reachRadius = radius;
  Engine* eng = Engine::tryCurrent();
  s.reachEngine = eng;
  // With no engine, reach() reports nothing until the reach is set again under a running one.
  s.reachFrame = eng ? eng->time().frameCount : -1;
}

const TapRecord& TapFeedback::latest() {
  const Store& s = store();
  // Adding kKept - 1 steps back one slot without going negative: next 0 gives slot 7. The
  // reference is to the slot itself, so later taps or reset() can change what it shows.
  return s.ring[static_cast<std::size_t>((s.next + kKept - 1) % kKept)];
}

std::array<TapRecord, TapFeedback::kKept> TapFeedback::recent() {
  const Store& s = store();
  std::array<TapRecord, kKept> out{};
  // The next slot to be overwritten holds the oldest tap, so next 3 reads slots 3 to 7, then 0 to
  // 2.
  for (int i = 0; i < kKept; ++i)
    out[static_cast<std::size_t>(i)] = s.ring[static_cast<std::size_t>((s.next + i) % kKept)];
  return out;
}

bool TapFeedback::reach(Vec3& centre, float& radius) {
  const Store& s = store();
  Engine* eng = Engine::tryCurrent();
  if (!eng || s.reachEngine != eng || s.reachFrame != eng->time().frameCount) return false;
  centre = s.reachCentre;
  radius = s.reachRadius;
  return true;
}

bool TapFeedback::isCurrent(const TapRecord& r) {
  Engine* eng = Engine::tryCurrent();
  // Compares the engine pointer without following it, so a record may outlive its engine.
  return r.outcome != TapOutcome::None && eng && r.engine == eng && r.sceneLoad == eng->sceneLoads();
}

void TapFeedback::reset() { store() = Store{}; }

}  // namespace engine
