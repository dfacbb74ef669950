#include "ZevoTools/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/loop/Engine.h"
#include "engine/resources/NameHash.h"
#include "engine/scene/SceneNode.h"

// The pool. A tween is a slot: its hot part (what a frame reads) in one array, its callbacks and
// curve in another. Slots sit in fixed blocks that never move, so a callback running from a slot
// stays in place while it makes further tweens. A handle names a slot and its generation; the
// generation changes when the tween ends, so old handles fall silent.
//
// Each scheduler step has a runner: one task in the step's list that walks the step's top-level
// tweens in the order they were made. Tweens that end during a walk leave its list at the end
// of the walk, so a walk never skips one.

namespace ZevoTools::Tween {

namespace detail {
struct HandleAccess {
  static Tween tween(std::uint32_t index, std::uint32_t generation) { return Tween(index, generation); }
};
}  // namespace detail

using engine::Quat;
using engine::Rgba;
using engine::SceneNode;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

using Update::UpdateType;

enum class Kind : std::uint8_t {
  None,  // timers, intervals, callbacks: time only
  Position,
  LocalPosition,
  LocalScale,
  Rotation,
  LocalRotation,
  LocalEuler,
  RefFloat,
  RefVec2,
  RefVec3,
  RefVec4,
  RefQuat,
  RefRgba,
  SetFloat,
  SetVec2,
  SetVec3,
  SetVec4,
  SetQuat,
  SetRgba,
  Sequence,
  Parallel,
};

enum class Shape : std::uint8_t { Float, Vec2, Vec3, Vec4, Quat, Rgba, None };

Shape shapeOf(Kind k) {
  switch (k) {
    case Kind::Position:
    case Kind::LocalPosition:
    case Kind::LocalScale:
    case Kind::LocalEuler:
    case Kind::RefVec3:
    case Kind::SetVec3: return Shape::Vec3;
    case Kind::Rotation:
    case Kind::LocalRotation:
    case Kind::RefQuat:
    case Kind::SetQuat: return Shape::Quat;
    case Kind::RefFloat:
    case Kind::SetFloat: return Shape::Float;
    case Kind::RefVec2:
    case Kind::SetVec2: return Shape::Vec2;
    case Kind::RefVec4:
    case Kind::SetVec4: return Shape::Vec4;
    case Kind::RefRgba:
    case Kind::SetRgba: return Shape::Rgba;
    default: return Shape::None;
  }
}

bool isGroup(Kind k) { return k == Kind::Sequence || k == Kind::Parallel; }

enum class Status : std::uint8_t { Free, Active, Completed, Killed };

constexpr std::uint32_t kNone = 0xffffffffu;

// Four floats hold any value a tween carries.
struct Value {
  float v[4] = {0, 0, 0, 0};
};

template <class T>
Value pack(const T& x) {
  static_assert(sizeof(T) <= sizeof(Value));
  Value out;
  std::memcpy(out.v, &x, sizeof(T));
  return out;
}
template <class T>
T unpack(const Value& x) {
  T out;
  std::memcpy(&out, x.v, sizeof(T));
  return out;
}

struct Rest;

// The frame's walk reads one cache line of a tween on the short path (`fast`: a single pass of a
// position, started, with no delay, curve, owner or onUpdate, playing): its clock, its way and
// its node. Everything else sits in the tween's Rest, in an array of its own.
struct alignas(64) Hot {
  double elapsed = 0;  // own time played, delay included
  float duration = 0;
  float inverse = 0;              // 1 / duration (0 for none): the short path multiplies
  engine::Ref<SceneNode> target;  // the node a node tween changes
  Value from, to;
  std::uint32_t self = 0;  // this slot's index
  Kind kind = Kind::None;
  Ease ease = Ease::OutQuad;
  Status status = Status::Free;
  bool fast : 1 = false;  // on the short path (see above); anything that changes a tween clears it
  bool fresh : 1 = true;  // not ticked yet
  bool paused : 1 = false;
  bool inGroup : 1 = false;

  Rest& rest() const;
};
static_assert(sizeof(Hot) == 64, "a tween on the short path reads one cache line");

struct Rest {
  UpdateType step = UpdateType::normal;
  float timeScale = 1;
  float delay = 0;
  std::int32_t loops = 1;
  bool unscaled = false;
  bool captured = false;  // start value read
  bool hasCurve = false;
  bool hasOnUpdate = false;
  bool relative = false;  // `to` is an offset from the start value
  bool fromSet = false;   // `from` given: not read at the start
  bool started = false;   // onStart ran in this pass
  bool done = false;      // onComplete ran (children: in this forward pass)
  bool isTimer = false;
  bool hasTag = false;
  LoopType loopType = LoopType::Restart;
  engine::Ref<SceneNode> owner;  // whose destruction kills the tween
  double born = 0;               // clock reading when made (top level: counts from there)
  std::int32_t loopsDone = 0;    // passes whose end has been announced
  std::int32_t pass = 0;         // group playback: the pass last shown
  std::int32_t tag = 0;
  std::uint32_t generation = 1;
  std::uint32_t parent = kNone, firstChild = kNone, lastChild = kNone, nextSibling = kNone;
  double lastLocal = -1;     // group playback: the local time last shown
  void* variable = nullptr;  // the variable a variable tween changes
};

using Setter = std::variant<std::monostate, Callable<void(float)>, Callable<void(Vec2)>, Callable<void(Vec3)>,
                            Callable<void(Vec4)>, Callable<void(Quat)>, Callable<void(Rgba)>>;

struct Cold {
  Callback onStart, onUpdate, onLoop, onComplete, onKill;
  Setter setter;
  engine::Curve curve;
};

constexpr std::uint32_t kBlockBits = 10;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;

struct Block {
  Hot hot[kBlockSize];
  Rest rest[kBlockSize];
  Cold cold[kBlockSize];
};

class Runner;

struct Pool {
  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<std::uint32_t> freeSlots;  // reused last freed first
  std::uint32_t size = 0;                // slots made
  float globalScale = 1;
  std::shared_ptr<Runner> runners[3];  // frame, late, fixed
  std::vector<std::uint32_t> scratch;  // group children, reused

  Hot& hot(std::uint32_t i) { return blocks[i >> kBlockBits]->hot[i & (kBlockSize - 1)]; }
  Rest& rest(std::uint32_t i) { return blocks[i >> kBlockBits]->rest[i & (kBlockSize - 1)]; }
  Cold& cold(std::uint32_t i) { return blocks[i >> kBlockBits]->cold[i & (kBlockSize - 1)]; }

  std::uint32_t acquire() {
    if (!freeSlots.empty()) {
      const std::uint32_t i = freeSlots.back();
      freeSlots.pop_back();
      return i;
    }
    if ((size >> kBlockBits) >= blocks.size()) blocks.push_back(std::make_unique<Block>());
    hot(size).self = size;
    return size++;
  }
};

Pool& pool() {
  // Never destroyed: its references must not outlive the engine's own statics at exit.
  static Pool& p = *new Pool;
  return p;
}

Rest& Hot::rest() const { return pool().rest(self); }

int runnerIndex(UpdateType step) {
  switch (step) {
    case UpdateType::lateUpdate: return 1;
    case UpdateType::fixedTime: return 2;
    default: return 0;
  }
}

double clockNow(UpdateType step, bool unscaled) {
  engine::Engine* eng = engine::Engine::tryCurrent();
  if (eng == nullptr) return 0;
  const engine::TimeState& t = eng->time();
  if (step == UpdateType::fixedTime) return t.fixedTime;
  return unscaled ? t.unscaledTime : t.time;
}

// --- values ------------------------------------------------------------------------------------

Value readCurrent(const Hot& h) {
  switch (h.kind) {
    case Kind::Position: return pack(h.target->position());
    case Kind::LocalPosition: return pack(h.target->localPosition());
    case Kind::LocalScale: return pack(h.target->localScale());
    case Kind::Rotation: return pack(h.target->rotation());
    case Kind::LocalRotation: return pack(h.target->localRotation());
    case Kind::LocalEuler: return pack(h.target->localEulerAngles());
    case Kind::RefFloat: return pack(*static_cast<float*>(h.rest().variable));
    case Kind::RefVec2: return pack(*static_cast<Vec2*>(h.rest().variable));
    case Kind::RefVec3: return pack(*static_cast<Vec3*>(h.rest().variable));
    case Kind::RefVec4: return pack(*static_cast<Vec4*>(h.rest().variable));
    case Kind::RefQuat: return pack(*static_cast<Quat*>(h.rest().variable));
    case Kind::RefRgba: return pack(*static_cast<Rgba*>(h.rest().variable));
    default: return h.from;  // setters start where from() put them
  }
}

Value blend(Shape shape, const Value& a, const Value& b, float f) {
  if (shape == Shape::Quat) return pack(Quat::slerpUnclamped(unpack<Quat>(a), unpack<Quat>(b), f));
  Value out;
  for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
  return out;
}

void write(Hot& h, Cold& c, const Value& v) {
  switch (h.kind) {
    case Kind::Position: h.target.get()->setPosition(unpack<Vec3>(v)); break;
    case Kind::LocalPosition: h.target.get()->setLocalPosition(unpack<Vec3>(v)); break;
    case Kind::LocalScale: h.target.get()->setLocalScale(unpack<Vec3>(v)); break;
    case Kind::Rotation: h.target.get()->setRotation(unpack<Quat>(v)); break;
    case Kind::LocalRotation: h.target.get()->setLocalRotation(unpack<Quat>(v)); break;
    case Kind::LocalEuler: h.target.get()->setLocalEulerAngles(unpack<Vec3>(v)); break;
    case Kind::RefFloat: *static_cast<float*>(h.rest().variable) = v.v[0]; break;
    case Kind::RefVec2: *static_cast<Vec2*>(h.rest().variable) = unpack<Vec2>(v); break;
    case Kind::RefVec3: *static_cast<Vec3*>(h.rest().variable) = unpack<Vec3>(v); break;
    case Kind::RefVec4: *static_cast<Vec4*>(h.rest().variable) = unpack<Vec4>(v); break;
    case Kind::RefQuat: *static_cast<Quat*>(h.rest().variable) = unpack<Quat>(v); break;
    case Kind::RefRgba: *static_cast<Rgba*>(h.rest().variable) = unpack<Rgba>(v); break;
    case Kind::SetFloat: std::get<1>(c.setter)(v.v[0]); break;
    case Kind::SetVec2: std::get<2>(c.setter)(unpack<Vec2>(v)); break;
    case Kind::SetVec3: std::get<3>(c.setter)(unpack<Vec3>(v)); break;
    case Kind::SetVec4: std::get<4>(c.setter)(unpack<Vec4>(v)); break;
    case Kind::SetQuat: std::get<5>(c.setter)(unpack<Quat>(v)); break;
    case Kind::SetRgba: std::get<6>(c.setter)(unpack<Rgba>(v)); break;
    default: break;
  }
}

// --- playback ----------------------------------------------------------------------------------

bool alive(const Hot& h) { return h.status == Status::Active; }

// The node or owner is gone: the tween must not touch anything of it.
bool lostItsNode(const Hot& h) {
  return (h.target.assigned() && !h.target) || (h.rest().owner.assigned() && !h.rest().owner);
}

void fire(const Callback& f) {
  if (f) f();
}

void killSlot(std::uint32_t i);

double passLength(std::uint32_t i);

// Seconds from the start to the end of every pass; infinite for endless loops.
double totalLength(std::uint32_t i) {
  Hot& h = pool().hot(i);
  const double pass = passLength(i);
  if (h.rest().loops == kForever) return pass > 0 ? INFINITY : h.rest().delay;
  return h.rest().delay + pass * h.rest().loops;
}

double passLength(std::uint32_t i) {
  Hot& h = pool().hot(i);
  if (!isGroup(h.kind)) return h.duration;
  double sum = 0;
  for (std::uint32_t c = h.rest().firstChild; c != kNone; c = pool().hot(c).rest().nextSibling) {
    const double len = totalLength(c);
    sum = h.kind == Kind::Sequence ? sum + len : std::max(sum, len);
  }
  return sum;
}

void play(std::uint32_t i, double t);

// Children that fall in the local times between `from` and `to`, brought to `to`.
void seekChildren(std::uint32_t g, double from, double to) {
  Pool& p = pool();
  const bool sequence = p.hot(g).kind == Kind::Sequence;
  const std::size_t base = p.scratch.size();
  for (std::uint32_t c = p.hot(g).rest().firstChild; c != kNone; c = p.hot(c).rest().nextSibling)
    p.scratch.push_back(c);
  const std::size_t n = p.scratch.size() - base;
  const bool forward = to >= from;
  // Forwards in order, backwards in reverse, so that the child holding `to` is shown last.
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = forward ? k : n - 1 - k;
    const std::uint32_t c = p.scratch[base + at];
    if (!alive(p.hot(c))) continue;
    double start = 0;
    if (sequence)
      for (std::size_t m = 0; m < at; ++m) start += totalLength(p.scratch[base + m]);
    const double end = start + totalLength(c);
    const bool reached = forward ? (to >= start - kTimeTolerance && from < end - kTimeTolerance)
                                 : (to <= end + kTimeTolerance && from > start + kTimeTolerance);
    if (reached) play(c, std::clamp(to - start, 0.0, end - start));
  }
  p.scratch.resize(base);
}

// Forward passes after the first start their children afresh: onStart and onComplete again.
void rearm(std::uint32_t g) {
  Pool& p = pool();
  for (std::uint32_t c = p.hot(g).rest().firstChild; c != kNone; c = p.hot(c).rest().nextSibling) {
    Hot& h = p.hot(c);
    h.rest().started = false;
    h.rest().done = false;
    h.rest().loopsDone = 0;
    h.rest().lastLocal = -1;
    h.rest().pass = 0;
    if (isGroup(h.kind)) rearm(c);
  }
}

void finish(std::uint32_t i) {
  Hot& h = pool().hot(i);
  if (h.rest().done) return;
  h.rest().done = true;
  if (!h.inGroup) h.status = Status::Completed;
  fire(pool().cold(i).onComplete);
}

// Shows the tween at its own time `t` (delay included) and runs the callbacks that crossing to
// it calls for. Returns with the tween completed once t reaches its end.
void play(std::uint32_t i, double t) {
  Pool& p = pool();
  {
    Hot& h = p.hot(i);
    if (!alive(h)) return;
    if (lostItsNode(h)) {
      killSlot(i);
      return;
    }
    const double u = t - h.rest().delay;
    if (u < -kTimeTolerance) return;  // still waiting
    if (!h.rest().captured && !isGroup(h.kind) && h.kind != Kind::None) {
      const Value start = h.rest().fromSet ? h.from : readCurrent(h);
      if (h.rest().relative) {
        const Shape shape = shapeOf(h.kind);
        if (shape == Shape::Quat) {
          h.to = pack(unpack<Quat>(start) * unpack<Quat>(h.to));
        } else {
          for (int k = 0; k < 4; ++k) h.to.v[k] += start.v[k];
        }
      }
      h.from = start;
      h.rest().captured = true;
    }
    if (!h.rest().started) {
      h.rest().started = true;
      fire(p.cold(i).onStart);
      if (!alive(p.hot(i))) return;
    }
  }
  Hot& h = p.hot(i);
  const double u = std::max(0.0, t - h.rest().delay);
  const double len = passLength(i);
  // Which pass, and how far into it.
  std::int64_t pass;
  double phase;  // seconds into the pass
  bool finished;
  if (len <= 0 && h.rest().loops == kForever) {
    // Endless and of no length: one pass per showing.
    h.rest().loopsDone = 0;
    finished = false;
    pass = 1;
    phase = 0;
  } else if (len <= 0) {
    finished = h.rest().loops != kForever;
    pass = finished ? std::max(h.rest().loops, 1) - 1 : 0;
    phase = 0;
  } else {
    pass = static_cast<std::int64_t>(std::floor((u + kTimeTolerance) / len));
    finished = h.rest().loops != kForever && pass >= h.rest().loops;
    if (finished) {
      pass = std::max(h.rest().loops, 1) - 1;
      phase = len;
    } else {
      phase = std::clamp(u - static_cast<double>(pass) * len, 0.0, len);
    }
  }
  const bool backwards = h.rest().loopType == LoopType::Yoyo && (pass & 1) != 0;

  if (isGroup(h.kind)) {
    // Passes between the one shown last and this one are played through, each to its end.
    while (h.rest().pass < pass && alive(p.hot(i))) {
      const bool wasBack = h.rest().loopType == LoopType::Yoyo && (h.rest().pass & 1) != 0;
      seekChildren(i, p.hot(i).rest().lastLocal, wasBack ? 0.0 : len);
      Hot& g = p.hot(i);
      ++g.rest().pass;
      const bool nowBack = g.rest().loopType == LoopType::Yoyo && (g.rest().pass & 1) != 0;
      if (nowBack) {
        g.rest().lastLocal = len;
      } else {
        if (g.rest().loopType == LoopType::Restart) seekChildren(i, len, 0.0);  // rewind every child
        rearm(i);
        p.hot(i).rest().lastLocal = -1;
      }
    }
    if (!alive(p.hot(i))) return;
    const double local = backwards ? len - phase : phase;
    seekChildren(i, p.hot(i).rest().lastLocal, local);
    if (!alive(p.hot(i))) return;
    p.hot(i).rest().lastLocal = local;
  } else if (h.kind != Kind::None) {
    Value v;
    if (finished) {
      v = backwards ? h.from : h.to;  // exact ends
    } else {
      double share = len > 0 ? phase / len : 1;
      if (backwards) share = 1 - share;
      float f;
      if (h.rest().hasCurve) {
        const engine::Curve& curve = p.cold(i).curve;
        const float t0 = curve.length() > 0 ? curve[0].time : 0;
        const float t1 = curve.length() > 0 ? curve[curve.length() - 1].time : 1;
        f = curve.evaluate(t0 + static_cast<float>(share) * (t1 - t0));
      } else {
        f = evaluate(h.ease, static_cast<float>(share));
      }
      v = blend(shapeOf(h.kind), h.from, h.to, f);
    }
    write(h, p.cold(i), v);
    if (h.rest().hasOnUpdate) fire(p.cold(i).onUpdate);
    if (!alive(p.hot(i))) return;
  }
  // Ends of passes crossed since the last time.
  {
    const std::int32_t passesEnded = finished ? std::max(p.hot(i).rest().loops, 1) : static_cast<std::int32_t>(pass);
    while (alive(p.hot(i)) && p.hot(i).rest().loopsDone < passesEnded) {
      ++p.hot(i).rest().loopsDone;
      fire(p.cold(i).onLoop);
    }
    if (!alive(p.hot(i))) return;
  }
  if (finished) {
    finish(i);
    return;
  }
  Hot& e = p.hot(i);
  e.fast = e.kind == Kind::Position && e.status == Status::Active && !e.inGroup && !e.paused && !e.fresh &&
           e.rest().delay == 0 && e.rest().loops == 1 && !e.rest().hasCurve && !e.rest().hasOnUpdate &&
           !e.rest().unscaled && e.rest().captured && e.rest().timeScale == 1 && !e.rest().owner.assigned() &&
           e.rest().step == UpdateType::normal;
}

// Frees a slot and its children: callbacks and references let go, handles fall silent.
void release(std::uint32_t i) {
  Pool& p = pool();
  Hot& h = p.hot(i);
  std::uint32_t c = h.rest().firstChild;
  while (c != kNone) {
    const std::uint32_t next = p.hot(c).rest().nextSibling;
    release(c);
    c = next;
  }
  const std::uint32_t generation = h.rest().generation + 1;
  const std::uint32_t self = h.self;
  Cold& cold = p.cold(i);
  cold.onStart = nullptr;
  cold.onUpdate = nullptr;
  cold.onLoop = nullptr;
  cold.onComplete = nullptr;
  cold.onKill = nullptr;
  cold.setter = std::monostate{};
  h = Hot{};
  h.self = self;
  Rest& rest = p.rest(i);
  rest = Rest{};
  rest.generation = generation == 0 ? 1 : generation;
  p.freeSlots.push_back(i);
}

void killSlot(std::uint32_t i) {
  Pool& p = pool();
  Hot& h = p.hot(i);
  if (h.status != Status::Active) return;
  h.status = Status::Killed;
  h.fast = false;
  // Children still playing end with it, quietly.
  for (std::uint32_t c = h.rest().firstChild; c != kNone; c = p.hot(c).rest().nextSibling)
    if (p.hot(c).status == Status::Active) p.hot(c).status = Status::Killed;
  fire(p.cold(i).onKill);
}

void completeSlot(std::uint32_t i) {
  Pool& p = pool();
  Hot& h = p.hot(i);
  if (h.status != Status::Active || h.inGroup) return;
  h.fast = false;
  if (!h.rest().started || !h.rest().captured) play(i, h.rest().delay);  // reads the start value, runs onStart
  if (!alive(p.hot(i))) return;
  Hot& g = p.hot(i);
  if (g.rest().loops == kForever) {
    // The end of the current pass, then done.
    const double len = passLength(i);
    const double u = std::max(0.0, g.elapsed - g.rest().delay);
    const double pass = len > 0 ? std::floor((u + kTimeTolerance) / len) : 0;
    g.rest().loops = static_cast<std::int32_t>(pass) + 1;
  }
  const double end = totalLength(i);
  p.hot(i).elapsed = end;
  play(i, end);
  if (alive(p.hot(i))) finish(i);
}

// --- runners -----------------------------------------------------------------------------------

class Runner final : public Update::ITickable {
 public:
  explicit Runner(UpdateType step) : step_(step) {}

  void Tick() override {
    engine::Engine* eng = engine::Engine::tryCurrent();
    if (eng == nullptr) return;
    const engine::TimeState& t = eng->time();
    const bool fixed = step_ == UpdateType::fixedTime;
    const double scaledNow = fixed ? t.fixedTime : t.time;
    const double realNow = fixed ? t.fixedTime : t.unscaledTime;
    // This step's length: the exact difference of the clock's readings when the last walk was
    // on the frame before, else the engine's frame time.
    const bool consecutive = lastFrame_ >= 0 && t.frameCount == lastFrame_ + 1;
    const double scaledStep = fixed ? t.fixedDeltaTime : consecutive ? scaledNow - lastScaled_ : t.deltaTime;
    const double realStep = fixed ? t.fixedDeltaTime : consecutive ? realNow - lastReal_ : t.unscaledDeltaTime;
    lastScaled_ = scaledNow;
    lastReal_ = realNow;
    lastFrame_ = t.frameCount;
    Pool& p = pool();
    const double global = p.globalScale;
    const double fastStep = scaledStep * global;

    struct Walking {
      explicit Walking(bool& flag) : flag(flag) { flag = true; }
      ~Walking() { flag = false; }
      bool& flag;
    } walking(walking_);
    std::size_t kept = 0;
    // By index and re-reading the size: callbacks may make tweens, which join this walk (they
    // count from now, so they do not move yet).
    for (std::size_t r = 0; r < list_.size(); ++r) {
      Hot& h = *list_[r];
      const std::uint32_t i = h.self;
      if (h.fast) {
        // The short path: a single pass of a position on its way.
        h.elapsed += fastStep;
        // A node tween's reference is always assigned: only its object can be gone.
        auto* node = static_cast<SceneNode*>(h.target.slot()->object);
        if (node != nullptr && h.elapsed < static_cast<double>(h.duration) - kTimeTolerance) [[likely]] {
          const float f = evaluate(h.ease, static_cast<float>(h.elapsed) * h.inverse);
          const Vec3 a = unpack<Vec3>(h.from), b = unpack<Vec3>(h.to);
          node->setPosition(a + (b - a) * f);
          list_[kept++] = &h;
          continue;
        }
        h.fast = false;
        play(i, h.elapsed);  // ends it, or finds its node gone
      } else if (h.rest().step != step_) {
        continue;  // moved to another step's list before its first tick
      } else if (h.status == Status::Active && !h.inGroup) {
        if (!h.paused) {
          double dt;
          if (h.fresh) {
            h.fresh = false;
            dt = std::max(0.0, (h.rest().unscaled ? realNow : scaledNow) - h.rest().born);
          } else {
            dt = h.rest().unscaled ? realStep : scaledStep;
          }
          h.elapsed += dt * h.rest().timeScale * global;
          play(i, h.elapsed);
        } else if (lostItsNode(h)) {
          killSlot(i);
        }
      }
      Hot& after = p.hot(i);
      if (after.inGroup) continue;  // its group plays it now
      if (after.status == Status::Active) list_[kept++] = &after;
      else release(i);
    }
    list_.resize(kept);
  }
  std::int32_t InstanceId() const override { return 0; }

  void add(std::uint32_t i) { list_.push_back(&pool().hot(i)); }
  /// Drops a tween moving to another step's list: at once, or by the walk running now.
  void drop(std::uint32_t i) {
    if (!walking_) list_.erase(std::remove(list_.begin(), list_.end(), &pool().hot(i)), list_.end());
  }
  bool lists(const Hot& h) const { return h.rest().step == step_ && h.status == Status::Active && !h.inGroup; }
  int count() const {
    int n = 0;
    for (const Hot* h : list_) n += lists(*h);
    return n;
  }
  const std::vector<Hot*>& list() const { return list_; }
  void clear() {
    list_.clear();
    lastFrame_ = -1;
  }

 private:
  UpdateType step_;
  std::vector<Hot*> list_;  // in the order made; slots never move
  double lastScaled_ = 0, lastReal_ = 0;
  std::int64_t lastFrame_ = -1;
  bool walking_ = false;
};

UpdateType stepOfIndex(int k) {
  return k == 1 ? UpdateType::lateUpdate : k == 2 ? UpdateType::fixedTime : UpdateType::normal;
}

Runner& runnerFor(UpdateType step) {
  const int k = runnerIndex(step);
  std::shared_ptr<Runner>& r = pool().runners[k];
  if (!r) r = std::make_shared<Runner>(stepOfIndex(k));
  // Only the pool holds it when no list does (never listed, or the lists were emptied).
  if (r.use_count() == 1) Update::ZevoUpdate::Register(r, stepOfIndex(k));
  else Update::ZevoUpdate::Checkinstance();
  return *r;
}

// A new top-level slot of `kind`, listed with the frame runner; none while no game runs (nobody
// would tick it, as with the scheduler's Register).
Tween make(Kind kind, float seconds) {
  engine::Engine* eng = engine::Engine::tryCurrent();
  if (eng == nullptr) {
    engine::log::warning("Tweens: no engine is running, the tween or timer is not made");
    return Tween();
  }
  if (!eng->isPlaying()) return Tween();
  addToolkitReset();
  Pool& p = pool();
  Runner& runner = runnerFor(UpdateType::normal);
  const std::uint32_t i = p.acquire();
  Hot& h = p.hot(i);
  h.status = Status::Active;
  h.kind = kind;
  h.duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  h.inverse = h.duration > 0 ? 1 / h.duration : 0;
  h.rest().born = eng->time().time;
  runner.add(i);
  return detail::HandleAccess::tween(i, h.rest().generation);
}

Tween nodeTween(Kind kind, SceneNode& node, Value to, float seconds, bool relative) {
  Tween t = make(kind, seconds);
  if (t.generation() == 0) return t;
  Hot& h = pool().hot(t.slotIndex());
  h.target = &node;
  h.to = to;
  h.rest().relative = relative;
  return t;
}

Tween variableTween(Kind kind, void* variable, Value to, float seconds) {
  Tween t = make(kind, seconds);
  if (t.generation() == 0) return t;
  Hot& h = pool().hot(t.slotIndex());
  h.rest().variable = variable;
  h.to = to;
  return t;
}

template <class T>
Tween setterTween(Kind kind, const T& from, const T& to, float seconds, Setter setter) {
  Tween t = make(kind, seconds);
  if (t.generation() == 0) return t;
  Hot& h = pool().hot(t.slotIndex());
  h.from = pack(from);
  h.to = pack(to);
  h.rest().fromSet = true;
  pool().cold(t.slotIndex()).setter = std::move(setter);
  return t;
}

// The live slot a handle names, or null.
Hot* slotOf(std::uint32_t index, std::uint32_t generation) {
  Pool& p = pool();
  if (generation == 0 || index >= p.size) return nullptr;
  Hot& h = p.hot(index);
  if (h.rest().generation != generation || h.status != Status::Active) return nullptr;
  return &h;
}

// The same, for a change: the tween leaves the short path until its next showing.
Hot* changing(std::uint32_t index, std::uint32_t generation) {
  Hot* h = slotOf(index, generation);
  if (h != nullptr) h->fast = false;
  return h;
}

// Moves a top-level tween into a group.
void adopt(std::uint32_t g, const Tween& child) {
  Pool& p = pool();
  Hot* c = changing(child.slotIndex(), child.generation());
  if (c == nullptr || c->inGroup || child.slotIndex() == g) return;
  for (std::uint32_t up = g; up != kNone; up = p.hot(up).rest().parent)
    if (up == child.slotIndex()) return;  // a group inside itself
  c->inGroup = true;
  c->rest().parent = g;
  c->elapsed = 0;
  c->paused = false;
  Hot& group = p.hot(g);
  if (group.rest().lastChild == kNone) group.rest().firstChild = child.slotIndex();
  else p.hot(group.rest().lastChild).rest().nextSibling = child.slotIndex();
  group.rest().lastChild = child.slotIndex();
}

// Each top-level tween that `match` accepts, in the order made.
template <class F, class Match>
int forEachTop(Match match, F f) {
  Pool& p = pool();
  int n = 0;
  for (auto& r : p.runners) {
    if (!r) continue;
    // By index: f may make tweens, which lengthen the list.
    const std::vector<Hot*>& list = r->list();
    for (std::size_t k = 0; k < list.size(); ++k) {
      const std::uint32_t i = list[k]->self;
      Hot& h = p.hot(i);
      if (!r->lists(h) || !match(h)) continue;
      f(i);
      ++n;
    }
  }
  return n;
}

auto ownedBy(const SceneNode& node, bool timers) {
  const engine::ObjectId id = node.id();
  return [id, timers](const Hot& h) {
    if (h.rest().isTimer != timers) return false;
    return h.rest().owner.id() == id || h.target.id() == id;
  };
}

auto tagged(std::string_view tag) {
  const std::int32_t hash = engine::nameHash(tag);
  return [hash](const Hot& h) { return h.rest().hasTag && h.rest().tag == hash; };
}

}  // namespace

// --- handles -----------------------------------------------------------------------------------

namespace detail {

template <class Self>
bool TweenOps<Self>::isActive() const {
  return slotOf(index_, generation_) != nullptr;
}
template <class Self>
bool TweenOps<Self>::isPlaying() const {
  const Hot* h = slotOf(index_, generation_);
  return h != nullptr && !h->paused;
}
template <class Self>
double TweenOps<Self>::elapsed() const {
  const Hot* h = slotOf(index_, generation_);
  return h ? h->elapsed : 0;
}
template <class Self>
double TweenOps<Self>::duration() const {
  return slotOf(index_, generation_) ? passLength(index_) : 0;
}
template <class Self>
int TweenOps<Self>::completedLoops() const {
  const Hot* h = slotOf(index_, generation_);
  return h ? h->rest().loopsDone : 0;
}
template <class Self>
void TweenOps<Self>::pause() {
  if (Hot* h = changing(index_, generation_)) h->paused = true;
}
template <class Self>
void TweenOps<Self>::resume() {
  if (Hot* h = changing(index_, generation_)) h->paused = false;
}
template <class Self>
void TweenOps<Self>::complete() {
  if (changing(index_, generation_)) completeSlot(index_);
}
template <class Self>
void TweenOps<Self>::kill() {
  if (changing(index_, generation_)) killSlot(index_);
}
template <class Self>
Self& TweenOps<Self>::ease(Ease e) {
  if (Hot* h = changing(index_, generation_)) {
    h->ease = e;
    h->rest().hasCurve = false;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::ease(const engine::Curve& curve) {
  if (Hot* h = changing(index_, generation_)) {
    pool().cold(index_).curve = curve;
    h->rest().hasCurve = true;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::delay(float seconds) {
  if (Hot* h = changing(index_, generation_)) h->rest().delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return self();
}
template <class Self>
Self& TweenOps<Self>::loops(int count, LoopType type) {
  if (Hot* h = changing(index_, generation_)) {
    h->rest().loops = count == kForever ? kForever : std::max(count, 1);
    h->rest().loopType = type;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::timeScale(float scale) {
  if (Hot* h = changing(index_, generation_); h && std::isfinite(scale) && scale >= 0) h->rest().timeScale = scale;
  return self();
}
template <class Self>
Self& TweenOps<Self>::unscaled() {
  if (Hot* h = changing(index_, generation_)) {
    if (h->fresh && !h->rest().unscaled) h->rest().born = clockNow(h->rest().step, true);
    h->rest().unscaled = true;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::step(Update::UpdateType s) {
  Hot* h = changing(index_, generation_);
  // Only before the first tick, and once: the tween then sits in one list only.
  if (h == nullptr || h->inGroup || !h->fresh || h->rest().step != UpdateType::normal) return self();
  if (s != UpdateType::lateUpdate && s != UpdateType::fixedTime) return self();
  pool().runners[0]->drop(index_);
  h->rest().step = s;
  h->rest().born = clockNow(s, h->rest().unscaled);
  runnerFor(s).add(index_);
  return self();
}
template <class Self>
Self& TweenOps<Self>::owner(const engine::SceneNode& node) {
  if (Hot* h = changing(index_, generation_)) h->rest().owner = const_cast<engine::SceneNode*>(&node);
  return self();
}
template <class Self>
Self& TweenOps<Self>::tag(std::string_view name) {
  if (Hot* h = changing(index_, generation_)) {
    h->rest().tag = engine::nameHash(name);
    h->rest().hasTag = true;
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::onStart(Callback f) {
  if (changing(index_, generation_)) pool().cold(index_).onStart = std::move(f);
  return self();
}
template <class Self>
Self& TweenOps<Self>::onUpdate(Callback f) {
  if (Hot* h = changing(index_, generation_)) {
    h->rest().hasOnUpdate = static_cast<bool>(f);
    pool().cold(index_).onUpdate = std::move(f);
  }
  return self();
}
template <class Self>
Self& TweenOps<Self>::onLoop(Callback f) {
  if (changing(index_, generation_)) pool().cold(index_).onLoop = std::move(f);
  return self();
}
template <class Self>
Self& TweenOps<Self>::onComplete(Callback f) {
  if (changing(index_, generation_)) pool().cold(index_).onComplete = std::move(f);
  return self();
}
template <class Self>
Self& TweenOps<Self>::onKill(Callback f) {
  if (changing(index_, generation_)) pool().cold(index_).onKill = std::move(f);
  return self();
}

template class TweenOps<Tween>;
template class TweenOps<Sequence>;
template class TweenOps<Parallel>;

}  // namespace detail

namespace {
template <class T>
Tween& setFrom(Tween& t, Shape shape, const T& value) {
  if (Hot* h = slotOf(t.slotIndex(), t.generation()); h && shapeOf(h->kind) == shape && !h->rest().captured) {
    h->from = pack(value);
    h->rest().fromSet = true;
  }
  return t;
}
}  // namespace

Tween& Tween::from(float value) { return setFrom(*this, Shape::Float, value); }
Tween& Tween::from(Vec2 value) { return setFrom(*this, Shape::Vec2, value); }
Tween& Tween::from(Vec3 value) { return setFrom(*this, Shape::Vec3, value); }
Tween& Tween::from(Vec4 value) { return setFrom(*this, Shape::Vec4, value); }
Tween& Tween::from(Quat value) { return setFrom(*this, Shape::Quat, value); }
Tween& Tween::from(Rgba value) { return setFrom(*this, Shape::Rgba, value); }

Sequence& Sequence::append(Tween child) {
  if (slotOf(index_, generation_)) adopt(index_, child);
  return *this;
}
Sequence& Sequence::appendInterval(float seconds) {
  if (!slotOf(index_, generation_)) return *this;
  adopt(index_, make(Kind::None, seconds));
  return *this;
}
Sequence& Sequence::appendCallback(Callback f) {
  if (!slotOf(index_, generation_)) return *this;
  Tween call = make(Kind::None, 0);
  call.onComplete(std::move(f));
  adopt(index_, call);
  return *this;
}
Parallel& Parallel::add(Tween child) {
  if (slotOf(index_, generation_)) adopt(index_, child);
  return *this;
}

// --- factories ---------------------------------------------------------------------------------

Tween Tweens::move(SceneNode& node, Vec3 to, float seconds) {
  return nodeTween(Kind::Position, node, pack(to), seconds, false);
}
Tween Tweens::moveBy(SceneNode& node, Vec3 offset, float seconds) {
  return nodeTween(Kind::Position, node, pack(offset), seconds, true);
}
Tween Tweens::moveLocal(SceneNode& node, Vec3 to, float seconds) {
  return nodeTween(Kind::LocalPosition, node, pack(to), seconds, false);
}
Tween Tweens::scale(SceneNode& node, Vec3 to, float seconds) {
  return nodeTween(Kind::LocalScale, node, pack(to), seconds, false);
}
Tween Tweens::scaleBy(SceneNode& node, Vec3 offset, float seconds) {
  return nodeTween(Kind::LocalScale, node, pack(offset), seconds, true);
}
Tween Tweens::rotate(SceneNode& node, Quat to, float seconds) {
  return nodeTween(Kind::Rotation, node, pack(to), seconds, false);
}
Tween Tweens::rotateLocal(SceneNode& node, Quat to, float seconds) {
  return nodeTween(Kind::LocalRotation, node, pack(to), seconds, false);
}
Tween Tweens::rotateEuler(SceneNode& node, Vec3 to, float seconds) {
  return nodeTween(Kind::LocalEuler, node, pack(to), seconds, false);
}
Tween Tweens::rotateBy(SceneNode& node, Vec3 degrees, float seconds) {
  return nodeTween(Kind::LocalEuler, node, pack(degrees), seconds, true);
}

Tween Tweens::to(float& variable, float to, float seconds) {
  return variableTween(Kind::RefFloat, &variable, pack(to), seconds);
}
Tween Tweens::to(Vec2& variable, Vec2 to, float seconds) {
  return variableTween(Kind::RefVec2, &variable, pack(to), seconds);
}
Tween Tweens::to(Vec3& variable, Vec3 to, float seconds) {
  return variableTween(Kind::RefVec3, &variable, pack(to), seconds);
}
Tween Tweens::to(Vec4& variable, Vec4 to, float seconds) {
  return variableTween(Kind::RefVec4, &variable, pack(to), seconds);
}
Tween Tweens::to(Quat& variable, Quat to, float seconds) {
  return variableTween(Kind::RefQuat, &variable, pack(to), seconds);
}
Tween Tweens::to(Rgba& variable, Rgba to, float seconds) {
  return variableTween(Kind::RefRgba, &variable, pack(to), seconds);
}

Tween Tweens::value(float from, float to, float seconds, Callable<void(float)> setter) {
  return setterTween(Kind::SetFloat, from, to, seconds, Setter(std::move(setter)));
}
Tween Tweens::value(Vec2 from, Vec2 to, float seconds, Callable<void(Vec2)> setter) {
  return setterTween(Kind::SetVec2, from, to, seconds, Setter(std::move(setter)));
}
Tween Tweens::value(Vec3 from, Vec3 to, float seconds, Callable<void(Vec3)> setter) {
  return setterTween(Kind::SetVec3, from, to, seconds, Setter(std::move(setter)));
}
Tween Tweens::value(Vec4 from, Vec4 to, float seconds, Callable<void(Vec4)> setter) {
  return setterTween(Kind::SetVec4, from, to, seconds, Setter(std::move(setter)));
}
Tween Tweens::value(Quat from, Quat to, float seconds, Callable<void(Quat)> setter) {
  return setterTween(Kind::SetQuat, from, to, seconds, Setter(std::move(setter)));
}
Tween Tweens::value(Rgba from, Rgba to, float seconds, Callable<void(Rgba)> setter) {
  return setterTween(Kind::SetRgba, from, to, seconds, Setter(std::move(setter)));
}

Sequence Tweens::sequence() {
  const Tween t = make(Kind::Sequence, 0);
  return Sequence(t.slotIndex(), t.generation());
}
Parallel Tweens::parallel() {
  const Tween t = make(Kind::Parallel, 0);
  return Parallel(t.slotIndex(), t.generation());
}

int Tweens::kill(const SceneNode& owner) { return forEachTop(ownedBy(owner, false), killSlot); }
int Tweens::kill(std::string_view tag) { return forEachTop(tagged(tag), killSlot); }
int Tweens::pause(const SceneNode& owner) {
  return forEachTop(ownedBy(owner, false),
                    [](std::uint32_t i) { pool().hot(i).paused = true, pool().hot(i).fast = false; });
}
int Tweens::pause(std::string_view tag) {
  return forEachTop(tagged(tag), [](std::uint32_t i) { pool().hot(i).paused = true, pool().hot(i).fast = false; });
}
int Tweens::resume(const SceneNode& owner) {
  return forEachTop(ownedBy(owner, false), [](std::uint32_t i) { pool().hot(i).paused = false; });
}
int Tweens::resume(std::string_view tag) {
  return forEachTop(tagged(tag), [](std::uint32_t i) { pool().hot(i).paused = false; });
}
int Tweens::complete(const SceneNode& owner) { return forEachTop(ownedBy(owner, false), completeSlot); }
int Tweens::complete(std::string_view tag) { return forEachTop(tagged(tag), completeSlot); }
int Tweens::killAll() {
  return forEachTop([](const Hot&) { return true; }, killSlot);
}

void Tweens::setTimeScale(float scale) {
  if (std::isfinite(scale) && scale >= 0) pool().globalScale = scale;
}
float Tweens::timeScale() { return pool().globalScale; }
int Tweens::activeCount() {
  int n = 0;
  for (auto& r : pool().runners)
    if (r) n += r->count();
  return n;
}
int Tweens::poolSize() { return static_cast<int>(pool().size); }
void Tweens::reserve(int count) {
  Pool& p = pool();
  const std::uint32_t first = p.size;
  while (static_cast<int>(p.size) < count) p.acquire();
  // Handed out in ascending order, before the slots freed already.
  std::vector<std::uint32_t> fresh;
  for (std::uint32_t i = p.size; i > first; --i) fresh.push_back(i - 1);
  p.freeSlots.insert(p.freeSlots.end(), fresh.begin(), fresh.end());
}

void Tweens::reset() {
  Pool& p = pool();
  for (auto& r : p.runners) {
    if (!r) continue;
    for (Hot* h : r->list())
      if (!h->inGroup && h->status != Status::Free) release(h->self);
    r->clear();
  }
  p.globalScale = 1;
}

// --- timers ------------------------------------------------------------------------------------

namespace {
Tween timer(float seconds, int count, Callback f, const TimerOptions& o, bool repeating) {
  Tween t = make(Kind::None, seconds);
  if (t.generation() == 0) return t;
  Hot& h = pool().hot(t.slotIndex());
  h.rest().isTimer = true;
  if (repeating) {
    h.rest().loops = count == kForever ? kForever : std::max(count, 1);
    pool().cold(t.slotIndex()).onLoop = std::move(f);
  } else {
    pool().cold(t.slotIndex()).onComplete = std::move(f);
  }
  if (o.owner) t.owner(*o.owner);
  if (!o.tag.empty()) t.tag(o.tag);
  t.timeScale(o.timeScale);
  if (o.unscaled) t.unscaled();
  if (o.step != UpdateType::normal) t.step(o.step);
  return t;
}
}  // namespace

Tween Timers::after(float seconds, Callback f, const TimerOptions& options) {
  return timer(seconds, 1, std::move(f), options, false);
}
Tween Timers::every(float interval, Callback f, const TimerOptions& options) {
  return timer(interval, options.count, std::move(f), options, true);
}
void Timers::cancel(Tween timer) { timer.kill(); }
int Timers::cancel(const SceneNode& owner) { return forEachTop(ownedBy(owner, true), killSlot); }

}  // namespace ZevoTools::Tween
