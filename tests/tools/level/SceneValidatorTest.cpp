// The level scene validator: a clean level passes, each fault is reported once with its node, and
// files that cannot be loaded fail the run with the loader's message.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/records/Animator.h"
#include "engine/records/Audio.h"
#include "engine/records/ModelRenderer.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/scene/SceneFile.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/Direction.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/Hand.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/StageManager.h"
#include "tools/level/SceneValidator.h"

namespace {

using engine::SceneNode;
using engine::Vec3;
using namespace skyfist;

/// The parts of the level that the broken variants change.
struct Level {
  // These pointers are borrowed from nodes of the fixture's scene. build() fills each one, and
  // before SetUp runs they are null. A case that destroys a component, as NoCoinCounter does with
  // the coin, must not read its pointer afterwards.
  StageManager* manager = nullptr;
  PlayerController* rig = nullptr;
  Cloud* cloud = nullptr;
  Exp* exp = nullptr;
  Coin* coin = nullptr;
  ObjectFlow* flow = nullptr;
  PounchManager* punch = nullptr;
  CharacterSpawner* red = nullptr;   // a patrolling grid of two
  CharacterSpawner* blue = nullptr;  // turning rings: one ring of two
};

// Builds one complete, faultless level in memory before each test. The helpers that the broken
// variants call are public because their lambdas live outside the class; the rest is protected,
// for the tests themselves.
class SceneValidatorTest : public ::testing::Test {
 public:
  /// A node of the level by name (the broken variants reach in through these).
  SceneNode& findNode(const char* name) { return *scene.findAny(name); }
  // A null parent makes the node a root of the scene, so its path in an issue is just its name.
  SceneNode& node(const std::string& name, SceneNode* parent = nullptr) { return scene.createNode(name, parent); }
  // Flash must stay the winner's first child, because the validator looks for the ParticleEffect
  // there. cloudWinners has to be set before the first call: with a null parent the winner would
  // become a root instead.
  void addWinner(int i) {
    SceneNode& w = node("Winner " + std::to_string(i), cloudWinners);
    w.addComponent<engine::Animator>();
    node("Flash", &w).addComponent<engine::ParticleEffect>();
  }

 protected:
  void SetUp() override {
    engine::log::setStderrEnabled(false);
    registerGameComponents();
    build();
  }
  // The stderr switch is a free function and not part of the fixture, so without this line the
  // tests that run later in the same process would stay silent too.
  void TearDown() override { engine::log::setStderrEnabled(true); }

  // A member gets its tag, collider and side here, so that a test can break one thing without a
  // second fault showing up. The side passed in has to be the side of the crowd it joins.
  Character& member(SceneNode& crowd, const std::string& name, bool blue) {
    SceneNode& n = node(name, &crowd);
    n.setTag("Character");
    n.addComponent<engine::CapsuleCollider>();
    n.addComponent<engine::Animator>().setEnabled(false);
    Character& c = n.addComponent<Character>();
    c.isBlue = blue;
    return c;
  }

  // Builds group, crowd and members for one side and returns the spawner; the group's Direction
  // comes back through dir. The rings flag goes to both the Direction and the spawner, because a
  // group whose mode differs from its spawner's is a fault.
  CharacterSpawner& crowd(const std::string& side, bool blue, bool rings, Direction*& dir) {
    SceneNode& group = node(side + " Group");
    dir = &group.addComponent<Direction>();
    dir->blue = blue;
    dir->isCircular = rings;
    // The crowd node is created before the burst so that it is the group's first child, which is
    // where the validator expects the CharacterSpawner.
    SceneNode& crowdNode = node(side + " Crowd", &group);
    CharacterSpawner& s = crowdNode.addComponent<CharacterSpawner>();
    s.isCircular = rings;
    s.size = {2, 1};
    // For the ring formation the member count must be size.x * segmentCount, here 2 * 1 = 2, which
    // is what the loop below creates. Change one of these numbers and the loop has to follow.
    s.segmentCount = 1;
    for (int i = 0; i < 2; ++i) s.characters.emplace_back(&member(crowdNode, side + " " + std::to_string(i), blue));
    s.particles.emplace_back(&node(side + " Burst", &group).addComponent<engine::ParticleEffect>());
    return s;
  }

  // Sets every reference the validator asks for, so each broken variant needs a single change. The
  // order matters where later parts point at earlier ones: templates before the flow and the blue
  // spawner, winners before the cloud, crowds before the stage.
  void build() {
    // The Blue Member below is a Character whose parent has no CharacterSpawner, just like the
    // Stray node of a later case, yet the clean level must stay without issues. It differs in
    // lying under an inactive node and in being the blue spawner's memberTemplate.
    SceneNode& templates = node("Templates");
    templates.setActive(false);
    SceneNode& blueTemplate = node("Blue Member", &templates);
    blueTemplate.setTag("Character");
    blueTemplate.addComponent<engine::CapsuleCollider>();
    blueTemplate.addComponent<Character>().isBlue = true;

    SceneNode& floor = node("Floor");
    floor.setLayer(engine::kFloorLayer);
    floor.addComponent<engine::BoxCollider>();
    node("Red Start");
    // The red patrol markers are found by name: renaming this one is enough to make the validator
    // report that the patrol groups never turn.
    node("Red End");

    SceneNode& winPanel = node("Win Panel");
    node("Level_Completed_Count", &winPanel).addComponent<engine::RichTextLabel>();
    auto& redCount = node("Red Count", &winPanel).addComponent<engine::RichTextLabel>();
    auto& blueCount = node("Blue Count", &winPanel).addComponent<engine::RichTextLabel>();
    // Only the panel's own flag is cleared. The labels inside keep theirs, and the completed label
    // has to be active in itself to be found once the panel is shown.
    winPanel.setActive(false);
    SceneNode& failPanel = node("Fail Panel");
    // The spelling counts, lower case included: the validator searches the fail panel for exactly
    // this name, while the win panel's label is written with capitals.
    node("level_failed_count", &failPanel).addComponent<engine::RichTextLabel>();
    failPanel.setActive(false);

    cloudWinners = &node("Winners");
    cloudWinners->setActive(false);
    for (int i = 0; i < 2; ++i) addWinner(i);
    SceneNode& cloudNode = node("Cloud");
    level.cloud = &cloudNode.addComponent<Cloud>();
    // Two rules meet in this number. There must be at least four seats, as the fourth is the gate
    // point, and no fewer seats than winners; four seats for two winners satisfy both.
    for (int i = 0; i < 4; ++i) level.cloud->clouds.emplace_back(&node("Seat " + std::to_string(i), &cloudNode));
    level.cloud->characters = cloudWinners;
    level.cloud->target = &node("Cloud Target");
    level.cloud->leftDoor = &node("Left Door");
    level.cloud->rightDoor = &node("Right Door");

    SceneNode& ui = node("Canvas");
    SceneNode& score = node("Score", &ui);
    level.exp = &score.addComponent<Exp>();
    level.exp->ExpText = &score.addComponent<engine::TextLabel>();
    for (int i = 0; i < 2; ++i)
      level.exp->exps.emplace_back(&node("Label " + std::to_string(i), &ui).addComponent<engine::TextLabel>());
    SceneNode& coins = node("Coins", &ui);
    level.coin = &coins.addComponent<Coin>();
    level.coin->text = &coins.addComponent<engine::TextLabel>();
    SceneNode& emitter = node("Emitter", &ui);
    level.flow = &emitter.addComponent<ObjectFlow>();
    level.flow->Projectile = &node("Reward", &templates);
    // Emitter and counter are both unmoved children of the canvas, so they share z 0. The reward
    // objects need a common z plane to arrive.
    level.flow->Target = &coins;
    // Each curve runs from value 0 at progress 0 to value 1 at progress 1. The end value matters:
    // a flow curve that stops short of 1 is reported, since the rewards would not reach the
    // counter.
    for (engine::Curve* c :
         {&level.flow->ExplosionCurveX, &level.flow->ExplosionCurveY, &level.flow->FlowCurveX, &level.flow->FlowCurveY})
      *c = engine::Curve::linear(0, 0, 1, 1);

    Direction* redDir = nullptr;
    Direction* blueDir = nullptr;
    // crowd() also fills redDir, so both crowds have to be built before the stage below copies the
    // two Direction pointers.
    level.red = &crowd("Red", false, false, redDir);
    level.blue = &crowd("Blue", true, true, blueDir);
    level.blue->memberTemplate = blueTemplate.getComponent<Character>();

    SceneNode& levelNode = node("Level");
    level.manager = &levelNode.addComponent<StageManager>();
    level.manager->stages.push_back(Stage{level.red, level.blue, redDir, blueDir});
    level.manager->winUI = &winPanel;
    level.manager->fail = &failPanel;
    level.manager->levelText = &node("Level Text", &ui).addComponent<engine::TextLabel>();
    level.manager->WinCharactersParent = cloudWinners;
    level.manager->redCountText = &redCount;
    level.manager->blueCountText = &blueCount;

    SceneNode& rigNode = node("Rig");
    level.rig = &rigNode.addComponent<PlayerController>();
    level.rig->Waypoints = {&node("Waypoint 0"), &node("Waypoint 1")};
    level.rig->spawner = level.red;
    level.rig->spawner1 = level.blue;
    level.rig->Wind = &node("Wind", &rigNode);

    SceneNode& punchNode = node("Punch", &rigNode);
    level.punch = &punchNode.addComponent<PounchManager>();
    // A bit mask and not a layer number: the one bit set is that of the layer given to the Floor
    // node above.
    level.punch->floor = 1u << engine::kFloorLayer;
    // Both hands come from the same lines, so they differ only in name, side and slot. isRight has
    // to agree with the slot the hand is stored in, and the collider has to be a trigger, or the
    // hand is reported.
    for (bool right : {true, false}) {
      SceneNode& h = node(right ? "Right Hand" : "Left Hand", &punchNode);
      h.addComponent<engine::SphereCollider>().setIsTrigger(true);
      Hand& hand = h.addComponent<Hand>();
      hand.isRight = right;
      hand.source = &h.addComponent<engine::AudioSource>();
      (right ? level.punch->rightHand : level.punch->leftHand) = &h;
    }
  }

  // The scene is checked in memory. The name "level.json" is only a label that comes back in each
  // issue's file field.
  std::vector<SceneIssue> issues() { return validateScene(scene, "level.json"); }

  // Members are constructed in order of declaration and destroyed in reverse, so the engine exists
  // before the scene and outlives it. Keep the two in this order.
  engine::Engine eng{engine::EngineOptions{.playing = false}};
  engine::Scene scene{"Level", -1};
  Level level;
  SceneNode* cloudWinners = nullptr;
};

// Turns the issues into indented lines for a failure message, so that a failed count shows what
// was found; with no issues the text is empty.
std::string describe(const std::vector<SceneIssue>& issues) {
  std::string out;
  for (const SceneIssue& i : issues) out += "\n  " + i.nodePath + ": " + i.problem;
  return out;
}

TEST_F(SceneValidatorTest, CleanLevelHasNoIssues) {
  const auto found = issues();
  EXPECT_TRUE(found.empty()) << describe(found);
}

// One way to break the clean level, with the single issue it must cause. The path and the problem
// are compared as whole strings, so rewording a validator message means changing it here too. The
// name becomes part of the gtest name, so it has to be unique and made of letters and digits.
struct BrokenCase {
  const char* name;
  std::function<void(SceneValidatorTest&, Level&)> breakIt;
  const char* nodePath;
  const char* problem;
};

// WithParamInterface adds the parameter to the existing fixture, so SetUp has already built the
// clean level when breakIt runs.
class BrokenLevel : public SceneValidatorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevel, ReportsExactlyThatFault) {
  GetParam().breakIt(*this, level);
  const auto found = issues();
  // ASSERT and not EXPECT: with an empty list the lines below would read past its end. Demanding
  // exactly one issue also catches a fault that is reported twice or sets off a second report.
  ASSERT_EQ(found.size(), 1u) << describe(found);
  EXPECT_EQ(found[0].file, "level.json");
  EXPECT_EQ(found[0].nodePath, GetParam().nodePath);
  EXPECT_EQ(found[0].problem, GetParam().problem);
}

// Each case makes one change to the clean level. The ring case shows the pattern: raising
// segmentCount to 2 makes the formula ask for 2 * 2 = 4 members while the list still holds 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLevel,
    ::testing::Values(
        BrokenCase{"RingListNotSizeTimesRings", [](auto&, Level& l) { l.blue->segmentCount = 2; },
                   "Blue Group/Blue Crowd", "a ring formation listing 2 members, not size.x * segmentCount = 4"},
        BrokenCase{"ThreeSeats", [](auto&, Level& l) { l.cloud->clouds.pop_back(); }, "Cloud",
                   "fewer than four cloud seats: Cloud.clouds holds 3 (the fourth is the gate point)"},
        BrokenCase{"FewerSeatsThanWinners",
                   [](SceneValidatorTest& t, Level&) {
                     // Winners 2, 3 and 4 join the two from build(), which makes five for four
                     // seats. The seat count itself still meets the minimum of four, so only this
                     // rule fails.
                     for (int i = 2; i < 5; ++i) t.addWinner(i);
                   },
                   "Cloud", "fewer cloud seats (4) than winners (5)"},
        BrokenCase{"WinnerWithoutFlash",
                   [](SceneValidatorTest& t, Level&) {
                     // child(0) is the Flash node. Only its effect is destroyed and the node
                     // stays, so the winner still has a first child, but one without a
                     // ParticleEffect.
                     engine::Objects::destroyImmediate(
                         *t.findNode("Winner 1").child(0).getComponent<engine::ParticleEffect>());
                   },
                   "Winners/Winner 1", "a winner without a flash: its first child has no ParticleEffect"},
        BrokenCase{"WinnerModelThatIsNoPerson",
                   [](SceneValidatorTest& t, Level&) {
                     // The gate model exists, but it is made without joints, so an Animator cannot
                     // use it.
                     t.findNode("Winner 1").getComponent<engine::Animator>()->model = "models/gate.glb";
                   },
                   "Winners/Winner 1", "Animator.model: Model 'models/gate.glb' refused: it has no skinned mesh"},
        BrokenCase{"DoorOfAPartTheFileLacks",
                   [](SceneValidatorTest& t, Level&) {
                     auto& m = t.node("Door").addComponent<engine::ModelRenderer>();
                     m.model = engine::AssetPath{"models/gate.glb"};
                     // The gate model's nodes are Gate, Frame, LeftDoor and RightDoor, so the file
                     // itself loads and only the part is refused.
                     m.part = "Hinge";
                   },
                   "Door", "ModelRenderer.model: Model 'models/gate.glb' refused: it has no node 'Hinge'"},
        BrokenCase{"PropOfAMissingFile",
                   [](SceneValidatorTest& t, Level&) {
                     t.node("Prop").addComponent<engine::ModelRenderer>().model = engine::AssetPath{
                         "models/nothing.glb"};
                   },
                   "Prop", "ModelRenderer.model: Model 'models/nothing.glb' refused: there is no such file"},
        BrokenCase{"EmitterAndCounterInDifferentZ",
                   [](auto&, Level& l) {
                     l.flow->Target->setPosition({0, 0, 5});
                   },
                   "Canvas/Emitter",
                   "emitter and coin counter in different z planes (z 0 and 5): the reward objects never arrive"},
        BrokenCase{"FlowCurveEndsShortOfOne",
                   [](auto&, Level& l) { l.flow->FlowCurveY = engine::Curve::linear(0, 0, 1, 0.5f); }, "Canvas/Emitter",
                   "ObjectFlow.FlowCurveY does not end at 1 (its value at progress 1 is 0.5): the reward objects never "
                   "arrive"},
        BrokenCase{"GroupWithoutSpawnerFirst",
                   [](SceneValidatorTest& t, Level&) { t.node("Sensor", &t.findNode("Red Group")).setSiblingIndex(0); },
                   "Red Group", "a group without a spawner first child: its first child carries no CharacterSpawner"},
        BrokenCase{"GroupModeDiffersFromSpawner",
                   [](SceneValidatorTest& t, Level&) {
                     // isCircular still agrees with the spawner here; one differing flag of the
                     // two is enough for the report.
                     t.findNode("Blue Group").getComponent<Direction>()->isCircular2 = true;
                   },
                   "Blue Group", "a group whose mode (isCircular, isCircular2) differs from its spawner's (isCircular)"},
        BrokenCase{"EmptyLabelPool", [](auto&, Level& l) { l.exp->exps.clear(); }, "Canvas/Score",
                   "empty label pool: Exp.exps is empty"},
        BrokenCase{"EmptyEffectsArray", [](auto&, Level& l) { l.red->particles.clear(); }, "Red Group/Red Crowd",
                   "empty effects array: CharacterSpawner.particles is empty"},
        BrokenCase{"FailLabelMissing",
                   [](SceneValidatorTest& t, Level&) { t.findNode("level_failed_count").setName("Failed"); },
                   "Fail Panel", "no label \"level_failed_count\" inside the fail panel"},
        BrokenCase{"CompletedLabelInactive",
                   [](SceneValidatorTest& t, Level&) { t.findNode("Level_Completed_Count").setActive(false); },
                   "Win Panel/Level_Completed_Count",
                   "\"Level_Completed_Count\" is inactive: it is not found when the win panel is shown"},
        BrokenCase{"NoWaypoints", [](auto&, Level& l) { l.rig->Waypoints.clear(); }, "Rig",
                   "no waypoints: PlayerController.Waypoints is empty"},
        BrokenCase{"NoStages", [](auto&, Level& l) { l.manager->stages.clear(); }, "Level",
                   "no stages: StageManager.stages is empty"},
        BrokenCase{"StageDirectionUnset", [](auto&, Level& l) { l.manager->stages[0].blueDir = nullptr; }, "Level",
                   "StageManager.stages[0].blueDir is not set"},
        BrokenCase{"MemberOutsideAnyCrowd",
                   [](SceneValidatorTest& t, Level&) {
                     // The stray gets its tag and a collider so that the missing spawner above it
                     // is the only thing wrong.
                     SceneNode& stray = t.node("Stray", nullptr);
                     stray.setTag("Character");
                     stray.addComponent<engine::BoxCollider>();
                     stray.addComponent<Character>();
                   },
                   "Stray", "a Character whose parent has no CharacterSpawner"},
        BrokenCase{"HandWithWrongSide", [](auto&, Level& l) { l.punch->leftHand->getComponent<Hand>()->isRight = true; },
                   "Rig/Punch/Left Hand", "the left hand's Hand has isRight true"},
        BrokenCase{"HandWithSolidCollider",
                   [](auto&, Level& l) { l.punch->rightHand->getComponent<engine::Collider>()->setIsTrigger(false); },
                   "Rig/Punch/Right Hand", "the right hand has no trigger collider: it never hits anything"},
        BrokenCase{"NoCoinCounter", [](auto&, Level& l) { engine::Objects::destroyImmediate(*l.coin); }, "(scene)",
                   "no Coin: a level scene holds exactly one"},
        BrokenCase{"PatrolMarkerMissing",
                   [](SceneValidatorTest& t, Level&) { t.findNode("Red End").setName("Red Stop"); }, "(scene)",
                   "no patrol marker \"Red End\": the red patrol groups never turn"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// --- files ----------------------------------------------------------------------------------------

class ValidateFilesTest : public SceneValidatorTest {
 protected:
  void SetUp() override {
    // The base class builds the level first, since these tests save that scene to files. The
    // process id in the folder name keeps test processes that run side by side out of each other's
    // files.
    SceneValidatorTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("skyfist-validate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // This overload reports through ec and does not throw, so a folder that cannot be removed does
    // not keep the base TearDown from running.
    std::filesystem::remove_all(dir, ec);
    SceneValidatorTest::TearDown();
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  /// Runs the validator and keeps what it printed.
  int validate(const std::vector<std::string>& files) {
    ::testing::internal::CaptureStdout();
    // The capture started above must be ended by the line below on each run, and printed then
    // holds the output of the latest call only.
    const int code = validateFiles(files);
    printed = ::testing::internal::GetCapturedStdout();
    return code;
  }

  std::filesystem::path dir;
  std::string printed;
};

TEST_F(ValidateFilesTest, SavedCleanLevelPassesAndABrokenOneListsItsFaults) {
  const std::string clean = (dir / "clean.json").string();
  engine::scenefile::saveFile(scene, clean);
  EXPECT_EQ(validate({clean}), 0);
  EXPECT_EQ(printed, "");

  // Only the scene in memory changes; clean.json was saved before and stays faultless.
  level.exp->exps.clear();
  level.rig->Waypoints.clear();
  const std::string broken = (dir / "broken.json").string();
  engine::scenefile::saveFile(scene, broken);
  // One faulty file decides the exit code of the whole run, and the clean file beside it adds no
  // output.
  EXPECT_EQ(validate({clean, broken}), 2);
  EXPECT_EQ(printed, broken + ": Canvas/Score: empty label pool: Exp.exps is empty\n" + broken +
                         ": Rig: no waypoints: PlayerController.Waypoints is empty\n");
}

TEST_F(ValidateFilesTest, FileThatCannotBeLoadedFailsWithTheLoadersMessage) {
  struct Case {
    std::string file;
    const char* fragment;
  };
  // The write() calls create their files while this list is being built. The absent file stays
  // absent, and the FIFO is only named here and made below.
  const std::vector<Case> cases = {
      {(dir / "absent.json").string(), "the file cannot be opened"},
      {write("syntax.json", "{ \"nodes\": [ }"), "line 1, column"},
      {write("unknown.json", R"({"nodes": [{"name": "A", "components": [{"type": "Teleporter"}]}]})"),
       "/nodes/0/components/0"},
      {dir.string(), "is a folder, not a regular file"},
      {(dir / "fifo.json").string(), "is a FIFO, not a regular file"},  // refused, never waited on
  };
  // Nobody ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(validate({c.file}), 2);
    // rfind with start position 0 can match only at the beginning, so this checks that the output
    // starts with the file's name.
    EXPECT_EQ(printed.rfind(c.file + ": ", 0), 0u) << printed;
    EXPECT_NE(printed.find(c.fragment), std::string::npos) << printed;
  }
}

TEST_F(ValidateFilesTest, EveryShippedSceneIsCleanAndOnlyLevelsAreJudgedAsLevels) {
  std::vector<std::string> shipped;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(SKYFIST_SOURCE_DIR) / "assets" / "scenes"))
    if (e.path().extension() == ".json") shipped.push_back(e.path().string());
  // Without this minimum, a wrong or empty folder would let the test pass with nothing checked.
  ASSERT_GE(shipped.size(), 7u);  // five levels, the paint board and the demo
  EXPECT_EQ(validate(shipped), 0) << printed;
  EXPECT_EQ(printed, "");

  // A scene without any of the level's parts is not asked for them; one part makes it a level.
  const std::string board = write("board.json",
                                  R"({"nodes": [{"name": "Board", "components": [{"type": "BoxCollider"}]}]})");
  EXPECT_EQ(validate({board}), 0) << printed;
  const std::string partLevel = write("part.json",
                                      R"({"nodes": [{"name": "Score", "components": [{"type": "Coin"}]}]})");
  EXPECT_EQ(validate({partLevel}), 2);
  // Searches for one line instead of comparing the whole output, as a scene with only a Coin may
  // lack other parts too.
  EXPECT_NE(printed.find(partLevel + ": (scene): no StageManager"), std::string::npos) << printed;
}

}  // namespace
