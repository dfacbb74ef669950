// The inspector's model on the first level, headless: what it lists, the edits its widgets make
// (seen by the game), picking in the 3D view, pause and step, and "save scene as".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "app/HeadlessRun.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Input.h"
#include "engine/loop/ProgramState.h"
#include "engine/loop/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/StateHash.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/ProgramState.h"
#include "game/StageManager.h"
#include "tools/inspector/InspectorModel.h"
#include "tools/level/SceneValidator.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::SceneNode;
using engine::Vec2;
using engine::Vec3;
using skyfist::PounchManager;
using skyfist::inspector::InspectorModel;

// Clears state that outlives an Engine object. It is called only while the fixture holds no
// engine: before one is built and after it has been destroyed.
void resetGameStatics() {
  skyfist::resetGameState();
  ZevoTools::resetToolkitState();
  engine::resetEngineState();
}

// The first level on the virtual clock, with scripted taps, and the inspector's model on it.
struct LevelOne : ::testing::Test {
  fs::path dir;
  std::unique_ptr<engine::Engine> eng;
  // Not owned: the engine's input holds the source, so this pointer dangles once eng is reset.
  engine::ScriptedInput* script = nullptr;
  std::unique_ptr<InspectorModel> model;

  void SetUp() override {
    engine::log::setStderrEnabled(false);
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir = fs::temp_directory_path() / ("skyfist-inspector-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Saved data and settings are pointed at the scratch folder before the engine exists, so a run
    // starts without values left by an earlier one.
    engine::paths::setPersistentDataPath(dir);
    engine::resetSettingsForPath(dir / "settings.json");
    skyfist::registerGameComponents();
    resetGameStatics();
    engine::Random::seed(engine::Random::kDefaultSeed);
    eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, true, 60});
    eng->setBuildList({{"Level 1", skyfist::levelSceneFile(0), {}}});
    auto input = std::make_unique<engine::ScriptedInput>();
    // Taken before the move below, which leaves the unique_ptr empty.
    script = input.get();
    eng->input().setSource(std::move(input));
    // A failure here leaves model null; GoogleTest then skips the test body but still runs
    // TearDown, which copes with null pointers.
    ASSERT_TRUE(eng->loadSceneNow(0));
    model = std::make_unique<InspectorModel>(*eng);
  }
  void TearDown() override {
    // The model was built on the engine and so goes before it; the statics are cleared once both
    // are gone.
    model.reset();
    eng.reset();
    resetGameStatics();
    engine::log::setStderrEnabled(true);
    fs::remove_all(dir);
  }

  // Gives the first row with that name, or null, so callers assert on the result before using it.
  SceneNode* row(const std::string& name) const {
    for (const auto& r : model->treeRows())
      if (r.node->name() == name) return r.node;
    return nullptr;
  }
  // The component of a type on a node, as the node panel lists it.
  engine::SceneComponent* listed(const SceneNode& node, const std::string& type) const {
    for (const auto& c : InspectorModel::componentsOf(node))
      if (c.type == type) return c.component;
    return nullptr;
  }
  // Schedules the tap for the coming frame and runs one frame beyond it: at frame 10 the tap is
  // set for 11 and the loop stops at 12. The game has then had a full frame after the tap to
  // react.
  void tap(Vec2 at) {
    const std::int64_t f = engine::Time::frameCount() + 1;
    script->tap(f, at);
    while (engine::Time::frameCount() < f + 1) eng->frame();
  }
};

// A refused tap leaves both hands idle, whereas one that lands takes a hand out of idle, so this
// tells the two apart whichever hand is chosen.
bool handsIdle(const PounchManager& pm) {
  return pm.state(true) == PounchManager::HandState::idle && pm.state(false) == PounchManager::HandState::idle;
}

// Sends the same screen point twice and changes nothing but the range in between, so a different
// outcome must come from the edit reaching the running game.
TEST_F(LevelOne, EditingThePunchReachChangesWhichTapsLand) {
  eng->runFrames(5);
  SceneNode* punch = row("Punch Controller");
  ASSERT_NE(punch, nullptr);
  auto* pm = dynamic_cast<PounchManager*>(listed(*punch, "PounchManager"));
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(InspectorModel::fieldValue(*pm, "range"), Json(static_cast<double>(pm->range)));
  // The screen point is worked out once and reused for the second tap, which holds only while the
  // player stands still.
  ASSERT_FALSE(skyfist::PlayerController::instance->moving);

  // A floor point in front of the controller, a little farther than a short reach.
  const Vec3 floorPoint = punch->position() + Vec3{0, 0, 4};
  // Taps are given in screen coordinates, so the world point is projected through the main camera.
  // It lies 4 units ahead of the controller: past the reach of 1.5 set first, within the 25 set
  // later.
  const Vec3 s = engine::Camera::main()->worldToScreenPoint(floorPoint);
  std::string error;
  ASSERT_TRUE(InspectorModel::setField(*pm, "range", 1.5, error)) << error;
  tap({s.x, s.y});
  EXPECT_TRUE(handsIdle(*pm)) << "refused: beyond the reach";

  eng->runFrames(2);
  // A whole number is accepted for a float field, unlike the reverse case of 1.5 for an integer
  // field, which is refused.
  ASSERT_TRUE(InspectorModel::setField(*pm, "range", 25, error)) << error;
  EXPECT_FLOAT_EQ(pm->range, 25.0f);
  tap({s.x, s.y});
  EXPECT_FALSE(handsIdle(*pm)) << "the same tap lands once the reach is longer";
}

TEST_F(LevelOne, ARefusedEditChangesNothingAndSaysWhy) {
  eng->runFrames(2);
  SceneNode* punch = row("Punch Controller");
  ASSERT_NE(punch, nullptr);
  auto* pm = dynamic_cast<PounchManager*>(listed(*punch, "PounchManager"));
  ASSERT_NE(pm, nullptr);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const engine::Rgba colour = cam->backgroundColor;
  const float range = pm->range;
  // One bad edit per row: the target, the value, and a fragment the error text must contain. The
  // rows cover wrong types, null for a number, a reference to an id that does not exist, a list
  // that goes bad halfway and an unknown field.
  struct Case {
    engine::SceneComponent* component;
    const char* field;
    Json value;
    const char* says;
  } cases[] = {
      {pm, "range", "far", "a number"},
      {pm, "floor", 1.5, "an integer"},
      {pm, "range", nullptr, "a number"},
      {pm, "rightHand", Json{{"oid", 999999999}}, "no longer exists"},
      {cam, "backgroundColor", Json::array({0.1, "x", 0.3}), "a number"},  // the first channel must not stay written
      {pm, "noSuchField", 1, "no field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Read before the edit and compared afterwards, so a partly applied value is caught as well as
    // a fully applied one.
    const Json before = InspectorModel::fieldValue(*c.component, c.field);
    std::string error;
    EXPECT_FALSE(InspectorModel::setField(*c.component, c.field, c.value, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(InspectorModel::fieldValue(*c.component, c.field), before);
  }
  // Read from the members directly, so the result does not rest on fieldValue alone. Red is the
  // channel that 0.1 would have overwritten before "x" was reached.
  EXPECT_EQ(cam->backgroundColor.r, colour.r);
  EXPECT_EQ(pm->range, range);
}

TEST_F(LevelOne, TheTreeListsEveryNodeAndReferencesShowByNameAndId) {
  eng->runFrames(2);
  // Both scenes are counted because the tree shows the nodes of the active and the persistent
  // scene together.
  int nodes = 0;
  eng->activeScene().forEachNode([&](SceneNode&) { ++nodes; });
  eng->persistentScene().forEachNode([&](SceneNode&) { ++nodes; });
  const auto rows = model->treeRows();
  EXPECT_EQ(static_cast<int>(rows.size()), nodes);
  // Depth 0 and having no parent must go together, in both directions.
  for (const auto& r : rows) EXPECT_EQ(r.depth == 0, r.node->parent() == nullptr) << r.node->path();

  auto* pm = PounchManager::instance.tryGet();
  ASSERT_NE(pm, nullptr);
  // The text is the name followed by the id, so a node called Hand with id 12 reads "Hand (#12)";
  // a null reference reads "none".
  const std::string shown = InspectorModel::describeReference(InspectorModel::fieldValue(*pm, "rightHand"));
  EXPECT_EQ(shown, pm->rightHand->name() + " (#" + std::to_string(pm->rightHand->id()) + ")");
  EXPECT_EQ(InspectorModel::describeReference(nullptr), "none");

  // Every listed component with declared fields shows all of them, as the scene file writes them.
  const auto components = InspectorModel::componentsOf(pm->node());
  ASSERT_FALSE(components.empty());
  // Compares the first listed component with PounchManager's own type, so it relies on that
  // component coming first on its node.
  EXPECT_EQ(components[0].fields.size(), pm->type()->fields.size());
}

TEST_F(LevelOne, AClickInTheViewSelectsTheNodeUnderThePointerOnAnyLayer) {
  eng->runFrames(2);
  SceneNode* punch = row("Punch Controller");
  ASSERT_NE(punch, nullptr);
  const Vec3 floorPoint = punch->position() + Vec3{0, 0, 4};
  const Vec3 s = engine::Camera::main()->worldToScreenPoint(floorPoint);
  // selectAt both returns the node and makes it the selection; the two are checked separately.
  SceneNode* picked = model->selectAt({s.x, s.y});
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(model->selected(), picked);
  EXPECT_NE(picked->layer(), 0) << "the floor lies on its own layer: " << picked->path();

  // Straight up into the sky: nothing there, nothing selected.
  EXPECT_EQ(model->selectAt(
                {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) * 10}),
            nullptr);
  // A click that hits nothing clears the earlier selection instead of keeping it.
  EXPECT_EQ(model->selected(), nullptr);

  // A selected node that is destroyed is no longer selected.
  model->select(punch);
  // A frame runs before the check, so the selection is looked at after the engine has had a chance
  // to carry out the destruction.
  engine::Objects::destroy(*punch);
  eng->frame();
  EXPECT_EQ(model->selected(), nullptr);
}

TEST_F(LevelOne, TheToolkitPanelCountsTheSchedulerListsAndTheLevel) {
  eng->runFrames(3);
  const auto t = model->toolkit();
  EXPECT_EQ(t.frameTasks.count, ZevoTools::Update::ZevoUpdate::Tasks.size());
  EXPECT_EQ(t.lateTasks.count, ZevoTools::Update::ZevoUpdate::LateTasks.size());
  // The counts per kind must add up to the total, which shows that no task is left out or counted
  // twice.
  int kinds = 0;
  for (const auto& k : t.frameTasks.kinds) kinds += k.second;
  EXPECT_EQ(kinds, t.frameTasks.count);
  ASSERT_TRUE(t.hasStageManager);
  EXPECT_EQ(t.stageIndex, 0);
  EXPECT_EQ(t.stages, static_cast<int>(skyfist::StageManager::instance->stages.size()));
  EXPECT_EQ(t.deadReds, 0);

  // A delayed call shows with its host and method.
  auto* pm = PounchManager::instance.tryGet();
  ASSERT_NE(pm, nullptr);
  // The method need not exist: no frame runs after this, so the call never comes due and is merely
  // listed.
  pm->invoke("NoSuchMethodButListed", 5);
  const auto after = model->toolkit();
  ASSERT_EQ(after.invokes.size(), t.invokes.size() + 1);
  EXPECT_EQ(after.invokes.back().method, "NoSuchMethodButListed");
  // The due time is absolute game time, not the remaining delay.
  EXPECT_NEAR(after.invokes.back().due, eng->time().time + 5, 1e-6);
}

TEST_F(LevelOne, PauseHoldsTheGameAndAStepRunsExactlyOneFrameOfTargetLength) {
  model->installClock(std::make_unique<engine::VirtualClock>());
  eng->runFrames(2);
  // Each poll runs a frame only if takeFrame() agrees, so polls and frames can differ in number,
  // which is what pausing depends on.
  auto runAsTheWindowDoes = [&](int polls) {
    for (int i = 0; i < polls; ++i)
      if (model->takeFrame()) eng->frame();
  };
  model->setPaused(true);
  const auto frame = eng->time().frameCount;
  const double time = eng->time().time;
  runAsTheWindowDoes(10);
  EXPECT_EQ(eng->time().frameCount, frame);
  // Ten polls follow a single request, so exactly one extra frame shows that the first poll uses
  // the request up.
  model->stepOneFrame();
  runAsTheWindowDoes(10);
  EXPECT_EQ(eng->time().frameCount, frame + 1);
  EXPECT_NEAR(eng->time().time, time + 1.0 / eng->time().targetFrameRate, 1e-6);
  model->setPaused(false);
  runAsTheWindowDoes(3);
  // One stepped frame plus three after resuming.
  EXPECT_EQ(eng->time().frameCount, frame + 4);

  model->setTimeScale(0.5f);
  EXPECT_EQ(eng->time().timeScale, 0.5f);
  // Negative, not-a-number and huge scales are ignored, and the last good value of 0.5 stays.
  for (float bad : {-1.0f, std::nanf(""), 1e9f}) model->setTimeScale(bad);
  EXPECT_EQ(eng->time().timeScale, 0.5f);

  // The frame graph keeps the last 300 frames, oldest first.
  for (int i = 0; i < 310; ++i) model->recordFrame(static_cast<float>(i), i);
  // Of the 310 values 0 to 309, the first ten have dropped out, leaving 10 as the oldest and 309
  // as the newest.
  const auto frames = model->frameTimes();
  ASSERT_EQ(frames.size(), 300u);
  EXPECT_EQ(frames.front(), 10.0f);
  EXPECT_EQ(frames.back(), 309.0f);
  EXPECT_EQ(model->drawCalls(), 309);
}

TEST(PausableClock, TheFrameAfterAPauseIsOneTargetFrameLong) {
  // Ignores the requested rate and gives 7 each time, so any other result must come from
  // PausableClock itself.
  struct Slow final : engine::FrameClock {
    double nextFrameSeconds(int) override { return 7.0; }  // seven seconds spent paused
  };
  skyfist::inspector::PausableClock clock(std::make_unique<Slow>());
  EXPECT_EQ(clock.nextFrameSeconds(30), 7.0);
  // Affects a single frame: the calls around it give 7, then 1/30, then 7 again.
  clock.skipGap();
  EXPECT_DOUBLE_EQ(clock.nextFrameSeconds(30), 1.0 / 30);
  EXPECT_EQ(clock.nextFrameSeconds(30), 7.0);
}

TEST_F(LevelOne, SaveAsWritesAFileThatValidatesAndLoadsToTheSameState) {
  // Lets the level move on from its loaded state, so that the saved file has to carry a scene in
  // progress.
  eng->runFrames(90);
  SceneNode* punch = row("Punch Controller");
  ASSERT_NE(punch, nullptr);
  auto* pm = dynamic_cast<PounchManager*>(listed(*punch, "PounchManager"));
  std::string error;
  ASSERT_TRUE(InspectorModel::setField(*pm, "range", 7.25, error)) << error;
  InspectorModel::setTransform(*punch, skyfist::inspector::TransformPart::LocalPosition,
                               punch->localPosition() + Vec3{0.5f, 0, 0});

  const fs::path file = dir / "edited.json";
  ASSERT_TRUE(model->saveSceneAs(file, error)) << error;
  // Hashed while the first engine is still alive, to be compared with the hash of the scene loaded
  // from the file.
  engine::StateHasher running;
  engine::hashSceneState(eng->activeScene(), running);

  EXPECT_EQ(skyfist::validateFiles({file.string()}), 0);
  // The first run is torn down completely before the second engine starts, since the two would
  // share static state. From here on punch, pm and script dangle; TearDown later finds both owners
  // already empty.
  model.reset();
  eng.reset();
  resetGameStatics();

  engine::Engine again(engine::EngineOptions{true, true, 60});
  again.setBuildList({{"edited", file, {}}});
  ASSERT_TRUE(again.loadSceneNow(0)) << again.lastLoadFailure().reason;
  engine::StateHasher loaded;
  engine::hashSceneState(again.activeScene(), loaded);
  EXPECT_EQ(loaded.value(), running.value());
  auto* reloaded = again.activeScene().findFirstObjectOfType<PounchManager>(true);
  ASSERT_NE(reloaded, nullptr);
  // An exact comparison works because 7.25 has an exact binary form, so it can survive the trip
  // through text unchanged.
  EXPECT_EQ(reloaded->range, 7.25f);

  // Saving does not create missing folders: it fails, and the error names the path.
  EXPECT_FALSE(InspectorModel(again).saveSceneAs(dir / "no-such-folder" / "x.json", error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

}  // namespace
