#pragma once
// The engine: scenes, the frame loop, clocks, routines, input and engine systems.
//
// ONE FRAME (Engine::frame), in this order:
//   1. Clocks advance (the first frame has frame time 0).
//   2. Start hooks of components that are active and enabled and have not started, in the order
//      they were added. Components added during this step (or later in the frame) start on the
//      next frame.
//   3. Zero or more fixed steps (fixed time accumulates scaled frame time; a frame longer than
//      maximumDeltaTime is cut to it). Each fixed step: fixed hooks, then every engine system's
//      fixedStep (physics steps and sends its contact hooks there).
//   4. This frame's input is read from the input source; a pointer released over a UI button
//      clicks it (its onClick runs here, before the frame hooks). Otherwise, when the pointer is
//      released over the collider it was pressed on (a ray from the main camera picks the
//      nearest one), the components of that collider's node get onPointerUpAsButton here.
//   5. Frame hooks, in the order the components started.
//   6. Routines waiting one frame or on seconds resume, then delayed method calls (invoke) run.
//      A wait begun during this step resumes on a later frame, never in the same step.
//   7. Late hooks.
//   8. Engine systems draw (a renderer, when there is one).
//   9. Routines waiting for the end of the frame resume.
//  10. Deferred destroys run; destroyed objects are freed (no hook is running here).
//  11. A requested scene load replaces the active scene (its start hooks run on the next frame).
//
// Hooks of a component that is disabled or whose node is inactive are skipped. A component
// destroyed during a step gets no further hooks, also later in the same step. An exception that
// escapes a hook or routine is written to the error log and the frame goes on with the next
// component (a failing routine ends).
//
// Waits on seconds resume on the first frame whose game (or real) time has reached the deadline
// (>=, within kDeadlineTolerance), and never in the frame in which the wait began.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/loop/Input.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class RoutineRunner;

/// A service driven by the frame loop (physics, renderer, audio...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void fixedStep(float /*dt*/) {}           ///< after the fixed hooks of each fixed step
  virtual void draw() {}                            ///< step 8
  virtual void sceneUnloading(Scene& /*scene*/) {}  ///< before a scene's nodes are destroyed
};

/// One entry of the build list: a scene file, or a function that builds the scene in code.
struct SceneSource {
  std::string name;
  std::filesystem::path file;         // loaded with the scene-file reader when set
  std::function<void(Scene&)> build;  // otherwise this builds it
};

struct EngineOptions {
  bool playing = true;   ///< the engine's playing flag (false for edit-time tools)
  bool headless = true;  ///< virtual clock when true, wall clock otherwise
  int targetFrameRate = 60;
};

class Engine {
 public:
  /// A new engine, current from now on, with an empty active scene.
  explicit Engine(EngineOptions options = {});
  /// Tears its scenes down; the last engine to go also resets the program-wide state.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();  ///< the running engine; throws std::logic_error if none
  /// The running engine, or null.
  static Engine* tryCurrent() { return current_; }

  // --- the run --------------------------------------------------------------------------------
  void frame();               ///< runs one frame (see the order above)
  void runFrames(int count);  ///< runs `count` frames
  /// The playing flag: false for edit-time tools, where toolkit updates and tweens do not run.
  bool isPlaying() const { return options_.playing; }
  /// Sets the playing flag.
  void setPlaying(bool playing) { options_.playing = playing; }
  /// Whether the engine runs headless, on the virtual clock.
  bool headless() const { return options_.headless; }
  /// Replaces the clock that paces frames (the browser and the inspector bring their own).
  void setClock(std::unique_ptr<FrameClock> clock) { clock_ = std::move(clock); }
  /// The engine's frame and game times.
  TimeState& time() { return time_; }
  /// The engine's input state.
  Input& input() { return input_; }
  /// The routines and delayed calls the engine runs.
  RoutineRunner& routines() { return *routines_; }
  /// Quit was requested (by a key, a button or the window).
  bool quitRequested() const { return quit_; }
  /// Asks the run loop to stop; it checks quitRequested() between frames.
  void requestQuit() { quit_ = true; }

  // --- scenes ---------------------------------------------------------------------------------
  /// Sets the scenes loadScene can load, by build index.
  void setBuildList(std::vector<SceneSource> scenes) { buildList_ = std::move(scenes); }
  /// The scenes loadScene can load, by build index.
  const std::vector<SceneSource>& buildList() const { return buildList_; }
  /// Requests loading the scene at `buildIndex`; it replaces the active scene after this frame.
  void loadScene(int buildIndex);
  /// Replaces the active scene now (outside a frame: start-up, tools, tests). Returns false and
  /// logs the reason when the scene cannot be loaded; the old scene then stays.
  bool loadSceneNow(int buildIndex);
  /// Why the last loadSceneNow failed: the file, the place in it and the reason (all empty after
  /// a load that worked). Tools show it to the person editing the file.
  struct LoadFailure {
    std::string file, place, reason;
    /// Whether the last load failed.
    bool failed() const { return !reason.empty(); }
  };
  /// Why the last loadSceneNow failed.
  const LoadFailure& lastLoadFailure() const { return lastFailure_; }
  /// A load the game asked for (loadScene) that could not be done, or nothing. It stays set: the
  /// game cannot go on to the scene it wanted, and a run that sees it ends, naming the file
  /// (a refused hot reload through loadSceneNow is no such failure).
  const std::optional<LoadFailure>& failedRequestedLoad() const { return requestedFailure_; }
  /// A scene load waits for the end of the frame.
  bool sceneLoadPending() const { return pendingLoad_ >= 0; }
  /// The scene being played.
  Scene& activeScene() { return *active_; }
  /// Nodes here survive scene loads.
  Scene& persistentScene() { return *persistent_; }
  /// Moves a root node into the persistent scene.
  void keepAcrossLoads(SceneNode& node);
  /// Number of scene loads so far (the first load counts).
  int sceneLoads() const { return sceneLoads_; }

  /// First active node with this name in the active then the persistent scene.
  SceneNode* findNode(std::string_view name) const;
  /// The first component of type T in the active then the persistent scene, or null.
  template <class T>
  T* findFirstObjectOfType(bool includeInactive = false) const {
    if (T* t = active_->findFirstObjectOfType<T>(includeInactive)) return t;
    return persistent_->findFirstObjectOfType<T>(includeInactive);
  }

  // --- systems --------------------------------------------------------------------------------
  /// The system of type T, created on first use.
  template <class T>
  T& system() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
    systems_.push_back(std::make_unique<T>());
    systemIndex_.emplace(std::type_index(typeid(T)), systems_.size() - 1);
    return static_cast<T&>(*systems_.back());
  }
  /// The system of type T, or null when none was made.
  template <class T>
  T* findSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
  }
  /// Adds a system built by the caller (the renderer); replaces one of the same type.
  template <class T>
  T& installSystem(std::unique_ptr<T> sys) {
    T& ref = *sys;
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) {
      systems_[it->second] = std::move(sys);
    } else {
      systems_.push_back(std::move(sys));
      systemIndex_.emplace(std::type_index(typeid(T)), systems_.size() - 1);
    }
    return ref;
  }

  // --- component bookkeeping (used by SceneComponent) -----------------------------------------
  /// Queues a new component for its start.
  void componentAdded(SceneComponent& c);
  /// Takes a component off the engine's lists before it goes.
  void componentRemoved(SceneComponent& c);
  /// Components alive now.
  std::size_t liveComponentCount() const { return liveCount_; }

 private:
  void runStarts();
  void runFixedSteps();
  void runHooks(int which);
  void routePointer();
  ObjectId pickCollider(Vec2 screenPoint);
  void compactLists();
  void compactWaiting();
  void replaceActiveScene(std::unique_ptr<Scene> next);
  std::unique_ptr<Scene> buildScene(int buildIndex);

  static inline Engine* current_ = nullptr;
  Engine* previous_ = nullptr;

  EngineOptions options_;
  std::unique_ptr<FrameClock> clock_;
  TimeState time_;
  Input input_;
  std::unique_ptr<RoutineRunner> routines_;
  double fixedAccumulator_ = 0;
  bool quit_ = false;
  bool inFrame_ = false;
  ObjectId pressedCollider_ = 0;                     // the collider the held pointer went down on, 0 for none
  std::vector<Ref<SceneComponent>> pointerTargets_;  // kept for its room: the release hooks' list

  std::vector<SceneSource> buildList_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  int pendingLoad_ = -1;
  std::optional<LoadFailure> requestedFailure_;
  int sceneLoads_ = 0;
  LoadFailure lastFailure_;

  std::vector<SceneComponent*> waitingStart_;  // added, not started yet; null = removed
  std::vector<SceneComponent*> hookLists_[3];  // update, fixed, late: in start order; null = removed
  std::size_t liveCount_ = 0;
  bool listsDirty_ = false;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, std::size_t> systemIndex_;
};

}  // namespace engine
