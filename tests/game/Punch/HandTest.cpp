// A hand's contacts, its hit sound, its timers and the camera shake.

#include "PunchFixture.h"
#include "engine/records/CameraShake.h"

namespace punchtest {
namespace {

int shakes() { return engine::CameraShake::shakeCount(engine::Camera::main()); }
float gameTime() { return engine::Time::time(); }
float realTime() { return engine::Time::unscaledTime(); }

// The whole tap at half speed, so that game time and real time tell apart: the hand falls onto a
// member (real contacts), the member dies, the hand goes home 0.1 s of game time after the
// contact and is idle 0.58 s of real time after that.
TEST(Hand, ATapKillsTheMemberUnderItAndTheHandComesHome) {
  PunchScene s;
  engine::Time::setTimeScale(0.5f);
  engine::Ref<Character> member = s.addMember(2, 2);
  const Vec3 memberAt = member->node().position();
  s.eng.runFrames(3);

  s.tapAt({2, 0, 2});
  ASSERT_EQ(s.pm->state(true), State::moving);
  ASSERT_TRUE(s.runUntil([&] { return !member; }));
  const float contactGame = gameTime();
  EXPECT_EQ(s.right->source->playCount(), 1);
  EXPECT_EQ(s.bursts[0]->playCount(), 1);
  EXPECT_EQ(s.bursts[0]->plays()[0].position, (memberAt + Vec3{0, 0.001f, 0}));
  EXPECT_EQ(s.bursts[0]->node().parent(), nullptr);
  EXPECT_TRUE(s.labels[0]->node().activeSelf());
  EXPECT_TRUE(s.crowd->characters.empty());

  ASSERT_TRUE(s.runUntil([&] { return s.pm->state(true) == State::returning; }));
  const float sinceContact = gameTime() - contactGame;
  EXPECT_GE(sinceContact, 0.1f - 1e-5f);
  EXPECT_LT(sinceContact, 0.1f + engine::Time::deltaTime());
  EXPECT_EQ(s.pm->rightHand->parent(), &s.pm->node());
  EXPECT_EQ(shakes(), 1);
  const float hitReal = realTime();

  ASSERT_TRUE(s.runUntil([&] { return s.pm->state(true) == State::idle; }));
  const float sinceHit = realTime() - hitReal;
  EXPECT_GE(sinceHit, 0.58f - 1e-5f);
  EXPECT_LT(sinceHit, 0.58f + engine::Time::unscaledDeltaTime());
  const Vec3 home = s.pm->rightHand->localPosition();
  EXPECT_NEAR(home.x, kRightHandHome.x, 1e-4f);
  EXPECT_NEAR(home.z, kRightHandHome.z, 1e-4f);
  EXPECT_EQ(shakes(), 1);
  EXPECT_EQ(s.pm->state(false), State::idle);
}

TEST(Hand, TheHitSoundWaitsHalfASecondAndEverySolidContactSchedulesItsReturn) {
  PunchScene s;
  Character& a = s.addMember(-3, 3);
  Character& b = s.addMember(-1, 3);
  Character& c = s.addMember(1, 3);
  Character& d = s.addMember(3, 3);
  auto& floor = *s.scene().findAny("Floor")->getComponent<engine::Collider>();
  auto& otherHand = *s.left->node().getComponent<engine::Collider>();
  auto collider = [](Character& m) -> engine::Collider& { return *m.node().getComponent<engine::Collider>(); };
  engine::AudioSource& sound = *s.right->source;

  s.eng.frame();  // frame time 0: the delay is still exactly 0
  s.right->onTriggerEnter(otherHand);
  EXPECT_FALSE(s.right->isInvoking("Delay")) << "another trigger is no contact";
  s.right->onTriggerEnter(collider(a));
  EXPECT_EQ(sound.playCount(), 0) << "no sound on the very first frame";
  EXPECT_EQ(s.bursts[0]->playCount(), 1) << "the member was hit all the same";
  s.eng.frame();

  const float first = gameTime();
  s.right->onTriggerEnter(collider(b));
  EXPECT_EQ(sound.playCount(), 1);
  s.runUntil([&] { return gameTime() >= first + 0.05f; });
  const float second = gameTime();
  s.right->onTriggerEnter(floor);
  s.right->onTriggerEnter(collider(c));
  EXPECT_EQ(sound.playCount(), 1) << "within half a second of the last sound";

  // The first contact's return has run; the later contacts' ones are still pending.
  ASSERT_TRUE(s.runUntil([&] { return s.pm->state(true) == State::returning; }));
  EXPECT_LT(gameTime(), second + 0.1f);
  EXPECT_TRUE(s.right->isInvoking("Delay"));
  s.runUntil([&] { return gameTime() >= second + 0.1f; });
  EXPECT_FALSE(s.right->isInvoking("Delay"));

  s.runUntil([&] { return gameTime() > first + 0.5f + engine::Time::deltaTime(); });
  s.right->onTriggerEnter(collider(d));
  EXPECT_EQ(sound.playCount(), 2);
  EXPECT_EQ(s.left->source->playCount(), 0) << "each hand has its own sound delay";
}

TEST(Hand, HitsOfBothHandsWithinATenthOfASecondShakeTheCameraOnce) {
  PunchScene s;
  s.eng.frame();
  s.pm->Hit(true);
  EXPECT_EQ(shakes(), 0) << "the controller's start counts as the last shake";

  s.runUntil([&] { return gameTime() > 0.5f; });
  s.pm->Hit(true);
  s.runUntil([&] { return gameTime() > 0.55f; });
  s.pm->Hit(false);
  EXPECT_EQ(shakes(), 1);

  s.runUntil([&] { return gameTime() > 0.7f; });
  s.pm->Hit(false);
  EXPECT_EQ(shakes(), 2);
}

// Nothing cancels an idle timer: one left over from an earlier Hit ends a later punch of the same
// hand midway, and the hand then bobs where it stopped, away from the controller's node.
TEST(Hand, ALeftOverIdleTimerCanStopALaterPunch) {
  PunchScene s;
  s.pm->pounchSpeed = 3;  // still rising when the old timer fires
  s.eng.frame();
  s.pm->Hit(false);
  s.runUntil([&] { return gameTime() > 0.3f; });
  s.pm->Hit(false);  // its timer fires about 0.3 s after the first one's
  ASSERT_TRUE(s.runUntil([&] { return s.pm->state(false) == State::idle; }));

  s.tapAt({-2, 0, 5});
  ASSERT_EQ(s.pm->state(false), State::moving);
  ASSERT_TRUE(s.runUntil([&] { return s.pm->state(false) == State::idle; }, 30));
  EXPECT_EQ(s.pm->leftHand->parent(), nullptr);
}

}  // namespace
}  // namespace punchtest
