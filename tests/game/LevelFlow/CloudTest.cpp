// The finish sequence: the winners walk, are seated one per frame and lifted above their seats,
// their flashes play twice, the doors open and the cloud glides off once every seat is taken.

#include "LevelFixture.h"

namespace leveltest {
namespace {

using skyfist::Cloud;

// Helper for tests that start at the gate: the winners are put there and the sequence is started,
// but no frame has run since, so the first frame a test runs is the first that can seat anyone.
class CloudTest : public LevelTest {
 protected:
  /// A level whose winners all stand at the gate point, the sequence started.
  Cloud& startAtGate(engine::Engine& eng, int winners, int seats = 4) {
    LevelShape shape{1};
    shape.winners = winners;
    shape.seats = seats;
    buildLevel(eng.activeScene(), shape);
    eng.frame();
    // Read after the level is built and one frame has run.
    Cloud& cloud = *Cloud::instance;
    cloud.characters->setActive(true);
    for (int i = 0; i < cloud.characters->childCount(); ++i)
      cloud.characters->child(i).setPosition(cloud.clouds[3]->position());
    // Comes last, once the winners are active and in place, so that no walking distance delays the
    // first seat.
    cloud.Finish();
    return cloud;
  }
};

TEST_F(CloudTest, FinishSetsEveryWinnerWalking) {
  engine::Engine eng;
  Cloud& cloud = startAtGate(eng, 3);
  // No frame has run since Finish, so the walk trigger and the speed must have been set by that
  // call itself.
  EXPECT_TRUE(cloud.move);
  for (int i = 0; i < 3; ++i) {
    auto* animator = cloud.characters->child(i).getComponent<engine::Animator>();
    EXPECT_EQ(animator->triggerCount("Walk"), 1);
    EXPECT_FLOAT_EQ(animator->speed, 1.4f);
  }
}

TEST_F(CloudTest, WinnersAtTheGateAreSeatedOnePerFrameInChildOrder) {
  engine::Engine eng;
  Cloud& cloud = startAtGate(eng, 2);
  // Both references are taken before any frame: seating moves a winner to another parent, after
  // which child(0) would be a different node.
  SceneNode& first = cloud.characters->child(0);
  SceneNode& second = cloud.characters->child(1);

  eng.frame();
  EXPECT_EQ(first.parent(), cloud.clouds[0].get());
  EXPECT_EQ(second.parent(), cloud.characters.get());
  EXPECT_EQ(first.getComponent<engine::Animator>()->triggerCount("Pray"), 1);
  // The controllers play what they were told: the seated winner prays, the other walks on.
  EXPECT_EQ(first.getComponent<engine::Animator>()->playingState(), "Pray");
  EXPECT_EQ(second.getComponent<engine::Animator>()->playingState(), "Walk");
  eng.frame();
  EXPECT_EQ(second.parent(), cloud.clouds[1].get());
  EXPECT_EQ(second.getComponent<engine::Animator>()->playingState(), "Pray");
  EXPECT_EQ(cloud.seatsTaken(), 2);
  // Two of the four seats are still free, so the cloud must stay and wait.
  EXPECT_FALSE(cloud.allSeated());

  // The lift takes many frames; this leaves enough time to come to rest one unit above the seat.
  eng.runFrames(600);
  EXPECT_NEAR(engine::distance(first.localPosition(), {0, 1, 0}), 0, 1e-3f);
}

TEST_F(CloudTest, FlashPlaysAtTheGateAndAgainAtTheSeatAfterOnePointFiveSeconds) {
  engine::Engine eng;
  Cloud& cloud = startAtGate(eng, 1);
  SceneNode& winner = cloud.characters->child(0);
  // Held by reference because the flash leaves the winner while it plays at the gate and returns
  // later, so it could not be looked up as a child in between.
  engine::ParticleEffect& flash = *winner.child(0).getComponent<engine::ParticleEffect>();
  const Vec3 gate = cloud.clouds[3]->position();
  // Must exist before the first seating frame, or the first of the two lines checked at the end
  // would be missed.
  engine::CapturedLog log;

  eng.frame();
  ASSERT_EQ(flash.playCount(), 1);
  EXPECT_EQ(flash.node().parent(), nullptr);
  EXPECT_NEAR(engine::distance(flash.plays()[0].position, gate), 0, 0.1f);
  EXPECT_NEAR(winner.eulerAngles().y, 180, 1e-3f);

  const float seatedAt = engine::Time::unscaledTime();
  while (flash.playCount() == 1 && engine::Time::unscaledTime() < 3) eng.frame();
  ASSERT_EQ(flash.playCount(), 2);
  // The wait can only end on a frame, so the measured time may differ from 1.5 s by up to one
  // frame.
  EXPECT_NEAR(engine::Time::unscaledTime() - seatedAt, 1.5f, engine::Time::deltaTime());
  EXPECT_EQ(flash.node().parent(), &winner);
  EXPECT_EQ(flash.node().localPosition(), Vec3{});
  EXPECT_NEAR(engine::distance(flash.plays()[1].position, winner.position()), 0, 1e-4f);

  std::vector<std::string> lines;
  // Other messages may be logged as well, so only these two texts are kept and their order and
  // number compared.
  for (const auto& r : log.records)
    if (r.text == "Trigger Enter" || r.text == "End") lines.push_back(r.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Trigger Enter", "End"}));
}

TEST_F(CloudTest, FourthSeatTakenStartsTheGlideInTheSameFrame) {
  engine::Engine eng;
  Cloud& cloud = startAtGate(eng, 4);
  // One seat is filled per frame, so three frames leave exactly one of the four winners to seat.
  eng.runFrames(3);
  const Vec3 before = cloud.node().position();
  EXPECT_FALSE(cloud.allSeated());
  eng.frame();
  EXPECT_TRUE(cloud.allSeated());
  const Vec3 after = cloud.node().position();
  // Each step covers a share of the remaining height to 50: from height 0, a frame of 0.02 s would
  // climb 1 unit. Seeing the step now shows that the glide does not wait for another frame.
  EXPECT_NEAR(after.y - before.y, (50 - before.y) * engine::Time::deltaTime(), 1e-3f);
}

TEST_F(CloudTest, WinnerWithoutAFreeSeatWalksOn) {
  engine::Engine eng;
  Cloud& cloud = startAtGate(eng, 5);
  // Two frames more than there are seats, so the fifth winner has had its chance to be seated.
  eng.runFrames(6);
  EXPECT_EQ(cloud.seatsTaken(), 4);
  EXPECT_TRUE(cloud.allSeated());
  // Seated winners move to their seats' nodes, so the one without a seat is the only child left.
  // Names count from 0.
  ASSERT_EQ(cloud.characters->childCount(), 1);
  EXPECT_EQ(cloud.characters->child(0).name(), "Winner 4");
}

TEST_F(CloudTest, DoorsTurnToPlusAndMinusTargetAngleTheShortWay) {
  engine::Engine eng;
  // No winners are needed: the doors open as soon as the sequence has started.
  Cloud& cloud = startAtGate(eng, 0);
  eng.frame();
  // A door covers 3 x frame time of the 90 degrees left: 5.4 degrees in a frame of 0.02 s.
  const float step = 90 * 3 * engine::Time::deltaTime();
  EXPECT_NEAR(cloud.leftDoor->localEulerAngles().y, step, 1e-3f);
  // Angles read back between 0 and 360, so a small negative turn appears just below 360. Going the
  // long way to 270 would show a small positive angle here instead.
  EXPECT_NEAR(cloud.rightDoor->localEulerAngles().y, 360 - step, 1e-3f);
  eng.runFrames(300);
  EXPECT_NEAR(cloud.leftDoor->localEulerAngles().y, 90, 0.01f);
  EXPECT_NEAR(cloud.rightDoor->localEulerAngles().y, 270, 0.01f);
}

}  // namespace
}  // namespace leveltest
