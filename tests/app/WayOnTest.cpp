// The shipped levels as a first-time player meets them: in every level state each button on the
// screen leads on (a level is playing afterwards, or another one loads), the pause panel's
// switches are kept in the store, the first-run hint shows once per store, and the fail panel
// says why the level failed.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZevoTools/RandomReal.h"
#include "app/Autoplayer.h"
#include "app/HeadlessRun.h"
#include "app/LevelObserver.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/records/TapFeedback.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"
#include "game/FirstPunchHint.h"
#include "game/GameComponents.h"
#include "game/GameMenu.h"
#include "game/StageManager.h"
#include "support/ScratchFolder.h"

using namespace skyfist;

namespace {

enum class LevelState { Playing, Finishing, Failed, Won };

const char* nameOf(LevelState s) {
  switch (s) {
    case LevelState::Playing: return "playing";
    case LevelState::Finishing: return "finishing";
    case LevelState::Failed: return "failed";
    case LevelState::Won: return "won";
  }
  return "?";
}

// The autoplayer until the test takes over; then the test's own taps.
class DrivenInput final : public engine::InputSource {
 public:
  explicit DrivenInput(Autoplayer::Mode mode) : autoplayer_(mode) {}
  void poll(std::int64_t frame, engine::RawInput& out) override {
    if (autoplay) {
      autoplayer_.poll(frame, out);
      return;
    }
    out.pointerHeld = held;
    out.pointer = at;
  }
  bool autoplay = true;
  bool held = false;
  engine::Vec2 at{};

 private:
  Autoplayer autoplayer_;
};

class WayOn : public testsupport::ScratchFolderTest {
 protected:
  WayOn() : ScratchFolderTest("skyfist-wayon") {}

  // A fresh program on the store in `store` (the test's folder unless given).
  void start(Autoplayer::Mode mode, int level = 0, std::filesystem::path store = {}) {
    eng.reset();  // one engine at a time: the running one is the current one
    registerGameComponents();
    resetProgramState();
    engine::TapFeedback::reset();
    if (store.empty()) store = dir;
    engine::paths::setPersistentDataPath(store);
    engine::resetSettingsForPath(store / "settings.json");
    engine::settings().setInt("Level", level);
    engine::settings().save();
    engine::Random::seed(engine::Random::kDefaultSeed);
    ZevoTools::RandomReal::setTickSource([] { return static_cast<std::int64_t>(engine::Random::kDefaultSeed); });
    eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, true, 60});
    std::vector<engine::SceneSource> list;
    for (int i = 0; i < 5; ++i) list.push_back({"Level " + std::to_string(i + 1), levelSceneFile(i), {}});
    eng->setBuildList(std::move(list));
    auto source = std::make_unique<DrivenInput>(mode);
    input = source.get();
    eng->input().setSource(std::move(source));
    ASSERT_TRUE(eng->loadSceneNow(0));
    // The first start hooks ask for the saved level's scene, which loads after that frame.
    eng->frame();
    eng->frame();
  }

  StageManager& level() { return *StageManager::instance; }

  LevelState state() {
    StageManager& sm = level();
    if (!sm.win) return LevelState::Playing;
    if (sm.fail->activeInHierarchy()) return LevelState::Failed;
    return sm.winUI->activeInHierarchy() ? LevelState::Won : LevelState::Finishing;
  }

  // Plays until the state is reached (the won state once the kills are counted up).
  void reach(LevelState want) {
    const Autoplayer::Mode mode = want == LevelState::Failed ? Autoplayer::Mode::Reckless : Autoplayer::Mode::Careful;
    start(mode);
    const int extra = want == LevelState::Won ? 60 : want == LevelState::Playing ? 100 : 0;
    for (int i = 0; i < 6000 && (i < extra || (state() != want && want != LevelState::Playing)); ++i) eng->frame();
    if (want == LevelState::Won)
      for (int i = 0; i < 60; ++i) eng->frame();
    ASSERT_EQ(state(), want) << "the autoplayer did not get the level " << nameOf(want);
    input->autoplay = false;
    input->held = false;
    eng->frame();
  }

  // The buttons that take a tap now, by node name.
  std::vector<std::string> liveButtons() {
    std::vector<std::string> names;
    eng->activeScene().forEachNode([&](engine::SceneNode& n) {
      if (!n.activeInHierarchy()) return;
      if (auto* b = n.getComponent<engine::UiButton>(); b && b->acceptsClicks()) names.push_back(n.name());
    });
    return names;
  }

  void tap(engine::Vec2 at) {
    input->at = at;
    input->held = true;
    eng->frame();
    input->held = false;
    eng->frame();
  }

  void tapButton(const std::string& name) {
    engine::SceneNode* n = eng->findNode(name);
    ASSERT_NE(n, nullptr) << name;
    tap({n->position().x, n->position().y});
  }

  bool paused() { return GameMenu::instance && GameMenu::instance->paused(); }

  std::unique_ptr<engine::Engine> eng;
  DrivenInput* input = nullptr;
};

TEST_F(WayOn, EveryButtonInEveryLevelStateLeadsOn) {
  struct Case {
    LevelState state;
    std::set<std::string> buttons;
  };
  const std::vector<Case> cases = {
      {LevelState::Playing, {"Skip Stage", "Pause Button"}},
      {LevelState::Finishing, {}},  // nothing to press: the win panel follows on its own
      {LevelState::Failed, {"Restart Button", "Skip Button"}},
      {LevelState::Won, {"Next Button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.state));
    reach(c.state);
    const std::vector<std::string> shown = liveButtons();
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), c.buttons);
    for (const std::string& name : c.buttons) {
      SCOPED_TRACE(name);
      reach(c.state);
      const int loads = eng->sceneLoads();
      const int stage = level().stageIndex;
      tapButton(name);
      if (paused()) {
        // The pause panel's way on is its resume button; the switches keep the panel up.
        for (const char* sw : {"Sound Switch", "Music Switch", "Vibration Switch"}) {
          tapButton(sw);
          EXPECT_TRUE(paused()) << sw;
        }
        tapButton("Resume Button");
      }
      const bool loaded = eng->sceneLoads() > loads;
      eng->frame();  // a scene asked for has loaded and started
      const bool playing = !level().win && !paused() && engine::Time::timeScale() > 0;
      EXPECT_TRUE(playing) << (loaded ? "the level loaded does not play" : "a button led nowhere");
      if (name == "Skip Stage") EXPECT_EQ(level().stageIndex, stage + 1);
      if (name == "Restart Button") EXPECT_EQ(savedLevel(), 0);
      if (name == "Next Button" || name == "Skip Button") EXPECT_EQ(savedLevel(), 1) << "moves on to the next level";
    }
  }
  // The finish leads on by itself: ten seconds after it began, the win panel is up.
  reach(LevelState::Finishing);
  for (int i = 0; i < 10 * 60 + 2; ++i) eng->frame();
  EXPECT_EQ(state(), LevelState::Won);
}

TEST_F(WayOn, ASkipOnAnEndedLevelChangesNothing) {
  reach(LevelState::Failed);
  const int stage = level().stageIndex;
  level().IncrementLevel();
  eng->frame();
  EXPECT_EQ(level().stageIndex, stage);
  EXPECT_TRUE(level().fail->activeInHierarchy());
}

TEST_F(WayOn, PauseStopsTheGameAndItsTapsAndTheSwitchesAreKept) {
  reach(LevelState::Playing);
  tapButton("Pause Button");
  ASSERT_TRUE(paused());
  const double gameTime = eng->time().time;
  engine::TapFeedback::reset();
  tap({300, 300});  // the floor in front of the hands, beside the panel: no punch while paused
  EXPECT_EQ(engine::TapFeedback::latest().outcome, engine::TapOutcome::None);
  EXPECT_EQ(eng->time().time, gameTime);

  tapButton("Sound Switch");
  tapButton("Vibration Switch");
  EXPECT_EQ(engine::settings().getInt("Sound", -1), 0);
  EXPECT_EQ(engine::settings().getInt("Music", -1), -1);  // untouched: absent means on
  EXPECT_EQ(engine::settings().getInt("Vibration", -1), 0);
  EXPECT_EQ(eng->findNode("Sound Switch")->getComponent<engine::TextLabel>()->text, "SOUND: OFF");
  EXPECT_EQ(eng->findNode("Music Switch")->getComponent<engine::TextLabel>()->text, "MUSIC: ON");
  // Saved at once: a store read afresh from the file has them.
  engine::resetSettingsForPath(dir / "settings.json");
  EXPECT_EQ(engine::settings().getInt("Sound", -1), 0);
  EXPECT_EQ(engine::settings().getInt("Vibration", -1), 0);

  tapButton("Resume Button");
  EXPECT_FALSE(paused());
  eng->frame();
  EXPECT_GT(eng->time().time, gameTime);
}

TEST_F(WayOn, TheHintShowsOncePerStoreUntilTheFirstRedKill) {
  start(Autoplayer::Mode::Careful);
  eng->frame();
  engine::SceneNode* hint = eng->findNode("First Punch Hint");
  ASSERT_NE(hint, nullptr) << "a fresh store shows the hint";
  EXPECT_EQ(hint->findChild("Hint Text")->getComponent<engine::TextLabel>()->plainText(),
            "Punch the red crowd.\nSpare the blue!");
  int frames = 0;
  while (level().deadRedCount() == 0 && frames++ < 3000) eng->frame();
  ASSERT_GT(level().deadRedCount(), 0);
  eng->frame();
  EXPECT_EQ(eng->findNode("First Punch Hint"), nullptr) << "gone after the first red kill";
  EXPECT_EQ(engine::settings().getInt(FirstPunchHint::kSeenKey, 0), 1);

  // The same store in a new program (a reload): never again.
  start(Autoplayer::Mode::Careful);
  for (int i = 0; i < 3; ++i) eng->frame();
  EXPECT_EQ(eng->findNode("First Punch Hint"), nullptr);

  // A new store shows it again.
  const std::filesystem::path other = dir / "other";
  std::filesystem::create_directories(other);
  start(Autoplayer::Mode::Careful, 0, other);
  for (int i = 0; i < 3; ++i) eng->frame();
  EXPECT_NE(eng->findNode("First Punch Hint"), nullptr);
}

TEST_F(WayOn, TheFailPanelSaysTheBlueCrowdWasPunched) {
  reach(LevelState::Failed);
  engine::SceneNode* reason = eng->findNode("Fail Reason");
  ASSERT_NE(reason, nullptr);
  EXPECT_TRUE(reason->isChildOf(*level().fail));
  EXPECT_NE(reason->getComponent<engine::TextLabel>()->plainText().find("punched the blue crowd"), std::string::npos);
}

}  // namespace
