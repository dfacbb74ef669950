#include "engine/loop/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/loop/ProgramState.h"
#include "engine/loop/RoutineRunner.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

constexpr int kUpdate = 0, kFixed = 1, kLate = 2;
constexpr std::uint8_t kBit[3] = {kHookUpdate, kHookFixed, kHookLate};

void report(const char* hook, SceneComponent& c, const std::exception& e) {
  log::error(std::string(hook) + " of " + c.displayName() + " failed: " + e.what());
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(options),
      clock_(options.headless ? std::unique_ptr<FrameClock>(new VirtualClock())
                              : std::unique_ptr<FrameClock>(new WallClock())),
      routines_(std::make_unique<RoutineRunner>()) {
  previous_ = current_;
  current_ = this;
  time_.targetFrameRate = options.targetFrameRate;
  // Room for a level's worth of hooked components: members that start later in play (a crowd
  // let in, a reward object) then join the lists without the lists growing.
  for (auto& list : hookLists_) list.reserve(1024);
  active_ = std::make_unique<Scene>("Untitled", -1);
  persistent_ = std::make_unique<Scene>("Persistent", -1);
}

Engine::~Engine() {
  // The last engine to go takes the program-wide state with it (the toolkit's lists, the game's
  // instances...): a run that makes another engine starts as a fresh program. Before the scenes
  // go, so that what the lists release still finds its engine.
  if (previous_ == nullptr) ProgramState::resetAll();
  // Tear scenes down while this engine is still current: components unregister from it.
  for (auto& s : systems_)
    if (active_) s->sceneUnloading(*active_);
  active_->destroyAll();
  persistent_->destroyAll();
  Objects::runDeferredDestroys();
  Objects::emptyGraveyard();
  routines_.reset();
  systems_.clear();
  current_ = previous_;
}

Engine& Engine::current() {
  if (!current_) throw std::logic_error("no engine is running");
  return *current_;
}

// --- the frame ----------------------------------------------------------------------------------

void Engine::frame() {
  inFrame_ = true;

  // 1. Clocks.
  double real = clock_->nextFrameSeconds(time_.targetFrameRate);
  if (time_.frameCount == 0) real = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(real);
  double scaled = std::min(real, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;
  time_.unscaledTime += real;

  // 2. Start hooks.
  runStarts();

  // 3. Fixed steps.
  runFixedSteps();

  // 4. Input, then pointer presses and releases.
  input_.readFrame(time_.frameCount);
  routePointer();

  // 5. Frame hooks.
  runHooks(kUpdate);

  // 6. Routines on frames and seconds, delayed calls.
  routines_->resumeFrameWaits();

  // 7. Late hooks.
  runHooks(kLate);

  // 8. Drawing.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw();

  // 9. End-of-frame routines.
  routines_->resumeEndOfFrame();

  // 10. Deferred destroys; nothing runs here, so destroyed objects can be freed.
  Objects::runDeferredDestroys();
  compactLists();
  Objects::emptyGraveyard();

  inFrame_ = false;

  // 11. Scene load.
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    pendingLoad_ = -1;
    if (!loadSceneNow(index)) requestedFailure_ = lastFailure_;
  }
}

// A release over a UI button clicks it. Otherwise a release over the collider that the press
// went down on (picked with a ray from the main camera) calls onPointerUpAsButton on the
// components of that collider's node. UI lies over the world, so a button takes the release.
void Engine::routePointer() {
  const RawInput& now = input_.current();
  const RawInput& before = input_.previous();
  if (now.pointerHeld && !before.pointerHeld) {
    pressedCollider_ = pickCollider(now.pointer);
    return;
  }
  if (now.pointerHeld || !before.pointerHeld) return;
  const ObjectId pressed = pressedCollider_;
  pressedCollider_ = 0;
  const Vec2 at = now.pointer;
  if (UiButton* b = UiButton::buttonAt(*active_, at)) {
    b->click();
    return;
  }
  if (UiButton* pb = UiButton::buttonAt(*persistent_, at)) {
    pb->click();
    return;
  }
  if (pressed == 0 || pickCollider(at) != pressed) return;
  auto* collider = dynamic_cast<Collider*>(Object::find(pressed));
  if (!collider) return;
  // Copy first: a hook may add or destroy components of its node. The list borrows the kept
  // one's room (a release handled from inside a hook finds it lent out and makes its own).
  std::vector<Ref<SceneComponent>> targets;
  targets.swap(pointerTargets_);
  struct GiveBack {
    std::vector<Ref<SceneComponent>>& list;
    std::vector<Ref<SceneComponent>>& kept;
    ~GiveBack() {
      list.clear();
      if (list.capacity() > kept.capacity()) kept.swap(list);
    }
  } giveBack{targets, pointerTargets_};
  for (const auto& c : collider->node().components()) targets.emplace_back(c.get());
  for (Ref<SceneComponent>& c : targets) {
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      c->onPointerUpAsButton();
    } catch (const std::exception& e) { report("pointer release", *c, e); }
  }
}

ObjectId Engine::pickCollider(Vec2 screenPoint) {
  // No physics world means no colliders: do not create one just to miss.
  if (!findSystem<PhysicsWorld>()) return 0;
  Camera* cam = Camera::main();
  if (!cam) return 0;
  RaycastHit hit;
  if (!Physics::raycast(cam->screenPointToRay({screenPoint.x, screenPoint.y, 0}), hit)) return 0;
  return hit.collider ? hit.collider->id() : 0;
}

void Engine::runFrames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void Engine::runStarts() {
  const std::size_t n = waitingStart_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SceneComponent* c = waitingStart_[i];
    if (!c || !c->isActiveAndEnabled()) continue;
    waitingStart_[i] = nullptr;
    c->waitingIndex_ = -1;
    c->started_ = true;
    for (int h = 0; h < 3; ++h)
      if (c->hooks_ & kBit[h]) {
        c->loopIndex_[h] = static_cast<std::int32_t>(hookLists_[h].size());
        hookLists_[h].push_back(c);
      }
    try {
      c->start();
    } catch (const std::exception& e) { report("start", *c, e); }
  }
  // Keep the ones still waiting (inactive or disabled) in their order, then those added meanwhile.
  compactWaiting();
}

void Engine::compactWaiting() {
  std::size_t out = 0;
  for (SceneComponent* c : waitingStart_)
    if (c) {
      c->waitingIndex_ = static_cast<std::int32_t>(out);
      waitingStart_[out++] = c;
    }
  waitingStart_.resize(out);
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  while (fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    runHooks(kFixed);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(static_cast<float>(step));
    time_.inFixedStep = false;
  }
}

namespace {

// One loop per hook so that the call is direct in the loop body. `notifiedEnabled_` is true
// exactly while the component is enabled on an active node: one load on memory the call touches
// anyway, instead of a walk to the node.
template <void (SceneComponent::*Hook)()>
void walk(const std::vector<SceneComponent*>& list, const char* name) {
  const std::size_t n = list.size();  // components started during the walk wait for the next one
  for (std::size_t i = 0; i < n; ++i) {
    SceneComponent* c = list[i];
    if (!c || !SceneComponentAccess::runnable(*c)) continue;
    try {
      (c->*Hook)();
    } catch (const std::exception& e) { report(name, *c, e); }
  }
}

}  // namespace

void Engine::runHooks(int which) {
  switch (which) {
    case kUpdate: walk<&SceneComponent::update>(hookLists_[kUpdate], "update"); break;
    case kFixed: walk<&SceneComponent::fixedUpdate>(hookLists_[kFixed], "fixedUpdate"); break;
    default: walk<&SceneComponent::lateUpdate>(hookLists_[kLate], "lateUpdate"); break;
  }
}

void Engine::componentAdded(SceneComponent& c) {
  c.waitingIndex_ = static_cast<std::int32_t>(waitingStart_.size());
  waitingStart_.push_back(&c);
  ++liveCount_;
}

void Engine::componentRemoved(SceneComponent& c) {
  if (c.waitingIndex_ >= 0) {
    waitingStart_[static_cast<std::size_t>(c.waitingIndex_)] = nullptr;
    c.waitingIndex_ = -1;
    listsDirty_ = true;
  }
  for (int h = 0; h < 3; ++h)
    if (c.loopIndex_[h] >= 0) {
      hookLists_[h][static_cast<std::size_t>(c.loopIndex_[h])] = nullptr;
      c.loopIndex_[h] = -1;
      listsDirty_ = true;
    }
  --liveCount_;
}

void Engine::compactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int h = 0; h < 3; ++h) {
    auto& list = hookLists_[h];
    std::size_t out = 0;
    for (SceneComponent* c : list)
      if (c) {
        c->loopIndex_[h] = static_cast<std::int32_t>(out);
        list[out++] = c;
      }
    list.resize(out);
  }
  compactWaiting();
}

// --- scenes -------------------------------------------------------------------------------------

void Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build list has " +
               std::to_string(buildList_.size()) + " scenes");
    requestedFailure_ = LoadFailure{"", "", "no scene has the build index " + std::to_string(buildIndex)};
    return;
  }
  if (inFrame_) pendingLoad_ = buildIndex;
  else if (!loadSceneNow(buildIndex)) requestedFailure_ = lastFailure_;
}

std::unique_ptr<Scene> Engine::buildScene(int buildIndex) {
  const SceneSource& src = buildList_[static_cast<std::size_t>(buildIndex)];
  auto scene = std::make_unique<Scene>(src.name, buildIndex);
  try {
    if (!src.file.empty()) {
      scene->setFile(src.file);
      scenefile::loadFile(*scene, src.file);
    } else if (src.build) {
      src.build(*scene);
    }
  } catch (const SceneFileError& e) {
    lastFailure_ = {e.file(), e.place(), e.reason()};
    return nullptr;
  } catch (const std::exception& e) {
    lastFailure_ = {src.file.string(), "", e.what()};
    return nullptr;
  }
  return scene;
}

bool Engine::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build list has " +
               std::to_string(buildList_.size()) + " scenes");
    return false;
  }
  lastFailure_ = {};
  std::unique_ptr<Scene> next = buildScene(buildIndex);
  if (!next) {
    const LoadFailure& f = lastFailure_;
    const std::string what = f.file.empty() ? f.reason
                                            : f.file + ": " + (f.place.empty() ? "" : f.place + ": ") + f.reason;
    log::error("Scene " + std::to_string(buildIndex) + " couldn't be loaded: " + what);
    return false;
  }
  replaceActiveScene(std::move(next));
  return true;
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> next) {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading(*active_);
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::move(next);
  old->destroyAll();
  old.reset();
  Objects::runDeferredDestroys();
  compactLists();
  if (!inFrame_) Objects::emptyGraveyard();
  ++sceneLoads_;
}

void Engine::keepAcrossLoads(SceneNode& node) {
  if (&node.scene() == persistent_.get()) return;
  SceneNode& root = node.root();
  auto self = root.detachFromOwner();
  root.moveToScene(*persistent_);
  root.adoptInto(nullptr, std::move(self), -1);
}

SceneNode* Engine::findNode(std::string_view name) const {
  if (SceneNode* n = active_->findActive(name)) return n;
  return persistent_->findActive(name);
}

}  // namespace engine
