#pragma once
// Tweens and timers that keep time: a value goes from its start to its end in exactly the
// seconds asked, eased, and ends on the first frame whose time has reached them (within a
// millionth of a second), the same frame as a timer or a wait of that length.
//
//   using namespace ZevoTools::Tween;
//   Tweens::move(node, {0, 2, 0}, 0.5f).ease(Ease::OutBack).delay(0.25f);
//   Tweens::scale(node, {2, 2, 2}, 0.3f).loops(4, LoopType::Yoyo).onComplete([] { done(); });
//   Tweens::sequence().append(Tweens::move(node, a, 1)).appendInterval(0.5f).append(Tweens::move(node, b, 1));
//   Timers::after(1.5f, [] { spawn(); });
//   Timers::every(0.25f, [] { blink(); }, {.count = 8, .owner = &node});
//
// CONTENTS
//   Tween       a handle: set a tween up (chained), then pause, resume, complete or kill it
//   Sequence    children one after another;  Parallel: children at once
//   Tweens      make tweens of node properties, of variables and of setters; act on many at once
//   Timers      after, every, cancel
//
// Time. A tween plays on the clock of the scheduler step it is listed for (the frame step unless
// asked): scaled game time, so the engine's time scale 0 freezes it; unscaled() plays it on real
// time. Its own timeScale and the tweens' global one (Tweens::setTimeScale) multiply that. A
// tween made during a frame counts from that frame: one of 0.5 s made at game time t ends on the
// first frame whose game time is >= t + 0.5.
//
// Life. A tween ends by completing (its onComplete runs) or by being killed (its onKill runs):
// one of the two, once. It is killed by kill(), by Tweens::kill(owner or tag), or when its node
// or owner is destroyed: it then stops without touching the node. A tween's first value is read
// when it starts (after its delay), unless from() gave it; by-tweens add their offset to it.
// Handles are checked: one whose tween has ended does nothing, also once its storage is reused.
//
// Groups. A tween appended to a sequence or added to a parallel group leaves the scheduler and
// plays as part of its group; pause, resume, complete, time scales and the step are the group's.
// A group's loops replay its children (restart) or play them backwards (yoyo); a child's
// onStart and onComplete run on every forward pass.
//
// Storage. Tweens live in a pool reused after they end; after the pool has grown to the number of
// tweens alive at once, making, playing and ending tweens allocates nothing (callbacks that fit
// a Callback's inline storage, curves of no more keys than a tween of the pool held before).

#include <cstdint>
#include <string_view>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Tween/Ease.h"
#include "ZevoTools/Update/ITickable.h"
#include "engine/loop/Time.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {
class SceneNode;
}

namespace ZevoTools::Tween {

/// How a tween repeats: from its start each time, or forwards and backwards in turn.
enum class LoopType : std::uint8_t { Restart, Yoyo };

/// A loop count that never ends.
inline constexpr int kForever = -1;

/// Time within this many seconds of a deadline counts as having reached it: the engine's own
/// margin, so a tween, a timer and a routine's wait of one length end on one frame.
inline constexpr double kTimeTolerance = engine::kDeadlineTolerance;

namespace detail {

struct HandleAccess;  // the pool's way to make handles

/// What every handle can do; `Self` is the handle type that chained calls return.
template <class Self>
class TweenOps {
 public:
  // --- state --------------------------------------------------------------------------------
  /// True until the tween completes or is killed.
  bool isActive() const;
  /// Active and not paused.
  bool isPlaying() const;
  /// Seconds the tween has played, its delay included.
  double elapsed() const;
  /// Seconds of one pass (a group's: of its children); 0 when ended.
  double duration() const;
  /// Passes completed so far.
  int completedLoops() const;

  // --- control ------------------------------------------------------------------------------
  /// Stops the clock of the tween (top level: a child follows its group).
  void pause();
  /// Starts the clock again.
  void resume();
  /// Jumps to the end (the end of the current pass for endless loops) and completes.
  void complete();
  /// Ends the tween where it stands; its onKill runs.
  void kill();

  // --- set-up (chained) ---------------------------------------------------------------------
  /// The easing function (OutQuad unless set).
  Self& ease(Ease ease);
  /// A keyframed curve as the easing: read from its first key's time to its last; its value is
  /// the share of the way (0 at the start value, 1 at the end value).
  Self& ease(const engine::Curve& curve);
  /// Seconds to wait before the start (played once, not on every loop).
  Self& delay(float seconds);
  /// Passes to play (kForever: without end) and how each repeats.
  Self& loops(int count, LoopType type = LoopType::Restart);
  /// This tween's own speed factor (1: as its clock).
  Self& timeScale(float scale);
  /// Plays on real time, which the engine's time scale does not change.
  Self& unscaled();
  /// Lists the tween for the fixed or the late step instead of the frame step (top level only).
  Self& step(Update::UpdateType step);
  /// The node whose destruction kills the tween (a node tween's own node is one already).
  Self& owner(const engine::SceneNode& node);
  /// A name for Tweens::kill / pause / resume / complete by tag.
  Self& tag(std::string_view name);

  /// Runs when the tween starts, after its delay.
  Self& onStart(Callback f);
  /// Runs after every change of the value.
  Self& onUpdate(Callback f);
  /// Runs at the end of every pass (once per pass, also several in one frame).
  Self& onLoop(Callback f);
  /// Runs once when the tween completes.
  Self& onComplete(Callback f);
  /// Runs once when the tween is killed before completing.
  Self& onKill(Callback f);

  /// The pool slot and generation this handle refers to (0, 0 for none).
  std::uint32_t slotIndex() const { return index_; }
  std::uint32_t generation() const { return generation_; }

 protected:
  TweenOps() = default;
  TweenOps(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  Self& self() { return static_cast<Self&>(*this); }

  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a live tween
};

}  // namespace detail

/// A handle to a tween (or a timer, or a group). Copies refer to the same tween.
class Tween : public detail::TweenOps<Tween> {
 public:
  /// Refers to no tween.
  Tween() = default;

  /// Sets the start value instead of reading it when the tween starts (the value's type must
  /// match the tween's; a mismatch is ignored).
  Tween& from(float value);
  Tween& from(engine::Vec2 value);  ///< as from(float), for Vec2 tweens
  Tween& from(engine::Vec3 value);  ///< as from(float), for Vec3 tweens (positions, scales, angles)
  Tween& from(engine::Vec4 value);  ///< as from(float), for Vec4 tweens
  Tween& from(engine::Quat value);  ///< as from(float), for rotation tweens
  Tween& from(engine::Rgba value);  ///< as from(float), for colour tweens

  /// Same tween.
  friend bool operator==(const Tween& a, const Tween& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  friend class Tweens;
  friend class Timers;
  friend class Sequence;
  friend class Parallel;
  friend struct detail::HandleAccess;
  Tween(std::uint32_t index, std::uint32_t generation) : TweenOps(index, generation) {}
};

/// A group playing its children one after another.
class Sequence : public detail::TweenOps<Sequence> {
 public:
  /// Refers to no group.
  Sequence() = default;
  /// Appends a tween (or group) that has not joined a group; it starts when the one before ends.
  Sequence& append(Tween child);
  /// Appends a group.
  Sequence& append(const Sequence& child) { return append(child.asTween()); }
  /// Appends a wait of `seconds`.
  Sequence& appendInterval(float seconds);
  /// Appends a call of `f`, made when the sequence reaches it.
  Sequence& appendCallback(Callback f);
  /// The sequence as a plain handle.
  Tween asTween() const { return Tween(index_, generation_); }
  /// The sequence as a plain handle (same as asTween()).
  operator Tween() const { return asTween(); }

 private:
  friend class Tweens;
  friend struct detail::HandleAccess;
  Sequence(std::uint32_t index, std::uint32_t generation) : TweenOps(index, generation) {}
};

/// A group playing its children at once; it lasts as long as its longest child.
class Parallel : public detail::TweenOps<Parallel> {
 public:
  /// Refers to no group.
  Parallel() = default;
  /// Adds a tween (or group) that has not joined a group.
  Parallel& add(Tween child);
  /// Adds a sequence.
  Parallel& add(const Sequence& child) { return add(child.asTween()); }
  /// The group as a plain handle.
  Tween asTween() const { return Tween(index_, generation_); }
  /// The group as a plain handle (same as asTween()).
  operator Tween() const { return asTween(); }

 private:
  friend class Tweens;
  friend struct detail::HandleAccess;
  Parallel(std::uint32_t index, std::uint32_t generation) : TweenOps(index, generation) {}
};

/// Makes tweens, and acts on many at once.
class Tweens {
 public:
  // --- node properties (the node is the tween's owner) ---------------------------------------
  /// World position to `to`.
  static Tween move(engine::SceneNode& node, engine::Vec3 to, float seconds);
  /// World position by `offset` from where the node stands at the start.
  static Tween moveBy(engine::SceneNode& node, engine::Vec3 offset, float seconds);
  /// Local position to `to`.
  static Tween moveLocal(engine::SceneNode& node, engine::Vec3 to, float seconds);
  /// Local scale to `to`.
  static Tween scale(engine::SceneNode& node, engine::Vec3 to, float seconds);
  /// Local scale by `offset` (added).
  static Tween scaleBy(engine::SceneNode& node, engine::Vec3 offset, float seconds);
  /// World rotation to `to`, the shorter way (spherical).
  static Tween rotate(engine::SceneNode& node, engine::Quat to, float seconds);
  /// Local rotation to `to`, the shorter way.
  static Tween rotateLocal(engine::SceneNode& node, engine::Quat to, float seconds);
  /// Local Euler angles (degrees) to `to`, each angle straight from its start: 0 to 720 turns twice.
  static Tween rotateEuler(engine::SceneNode& node, engine::Vec3 to, float seconds);
  /// Local Euler angles by `degrees` (a spin of (0, 360, 0) turns once about y).
  static Tween rotateBy(engine::SceneNode& node, engine::Vec3 degrees, float seconds);

  // --- variables (they must outlive the tween; give it an owner that dies with them) ---------
  static Tween to(float& variable, float to, float seconds);                ///< a float to `to`
  static Tween to(engine::Vec2& variable, engine::Vec2 to, float seconds);  ///< a Vec2 to `to`
  static Tween to(engine::Vec3& variable, engine::Vec3 to, float seconds);  ///< a Vec3 to `to`
  static Tween to(engine::Vec4& variable, engine::Vec4 to, float seconds);  ///< a Vec4 to `to`
  static Tween to(engine::Quat& variable, engine::Quat to, float seconds);  ///< a rotation, spherically
  static Tween to(engine::Rgba& variable, engine::Rgba to, float seconds);  ///< a colour, per component

  // --- setters: the value goes from `from` to `to` and each step calls the setter -----------
  static Tween value(float from, float to, float seconds, Callable<void(float)> setter);  ///< floats
  static Tween value(engine::Vec2 from, engine::Vec2 to, float seconds, Callable<void(engine::Vec2)> setter);  ///< Vec2s
  static Tween value(engine::Vec3 from, engine::Vec3 to, float seconds, Callable<void(engine::Vec3)> setter);  ///< Vec3s
  static Tween value(engine::Vec4 from, engine::Vec4 to, float seconds, Callable<void(engine::Vec4)> setter);  ///< Vec4s
  static Tween value(engine::Quat from, engine::Quat to, float seconds,
                     Callable<void(engine::Quat)> setter);  ///< rotations
  static Tween value(engine::Rgba from, engine::Rgba to, float seconds,
                     Callable<void(engine::Rgba)> setter);  ///< colours

  // --- groups --------------------------------------------------------------------------------
  /// An empty sequence; append to it.
  static Sequence sequence();
  /// An empty parallel group; add to it.
  static Parallel parallel();

  // --- many at once (each returns how many tweens it reached) ---------------------------------
  static int kill(const engine::SceneNode& owner);      ///< kills the owner's tweens (not its timers)
  static int kill(std::string_view tag);                ///< kills the tweens and timers of a tag
  static int pause(const engine::SceneNode& owner);     ///< pauses the owner's tweens
  static int pause(std::string_view tag);               ///< pauses a tag's tweens and timers
  static int resume(const engine::SceneNode& owner);    ///< resumes the owner's tweens
  static int resume(std::string_view tag);              ///< resumes a tag's tweens and timers
  static int complete(const engine::SceneNode& owner);  ///< completes the owner's tweens
  static int complete(std::string_view tag);            ///< completes a tag's tweens and timers
  static int killAll();                                 ///< kills every tween and timer

  /// The factor every tween's and timer's clock is multiplied by (1 unless set; 0 freezes them all).
  static void setTimeScale(float scale);
  /// The global factor.
  static float timeScale();
  /// Tweens and timers alive at the top level (children of groups not counted).
  static int activeCount();
  /// Slots the pool holds (alive or free).
  static int poolSize();
  /// Grows the pool to `count` slots now, so that later tweens find their storage ready.
  static void reserve(int count);
  /// Drops every tween and timer without running a callback and sets the global scale back to
  /// 1: the state of a program that never made one (used when an engine goes away).
  static void reset();
};

/// Named options of a timer.
struct TimerOptions {
  int count = kForever;                                  ///< every: how many calls (kForever: without end)
  bool unscaled = false;                                 ///< on real time instead of game time
  float timeScale = 1;                                   ///< the timer's own speed factor
  const engine::SceneNode* owner = nullptr;              ///< its destruction cancels the timer
  std::string_view tag = {};                             ///< for Tweens::kill(tag) and the like
  Update::UpdateType step = Update::UpdateType::normal;  ///< the scheduler step it counts in
};

/// Calls after a time, or every so often.
class Timers {
 public:
  /// Calls `f` once, `seconds` from now.
  static Tween after(float seconds, Callback f, const TimerOptions& options = {});
  /// Calls `f` every `interval` seconds, `options.count` times (each interval kept exactly; a
  /// frame longer than the interval makes several calls).
  static Tween every(float interval, Callback f, const TimerOptions& options = {});
  /// Cancels a timer (or any tween): nothing more is called.
  static void cancel(Tween timer);
  /// Cancels the owner's timers (not its tweens); returns how many.
  static int cancel(const engine::SceneNode& owner);
};

}  // namespace ZevoTools::Tween
