// A member's death: the burst, the score label's flight to the counter, the score on arrival.

#include "PunchFixture.h"

namespace punchtest {
namespace {

// Kills members by calling Hit and follows the results through the frames. The burst plays at once
// where the member stood, while a label is put at the same point on the screen and a task in the
// update list moves it to the counter. The score changes when the label arrives, so the tests run
// frames until the label is off or the task list is empty. A frame runs before the first hit to
// start the components, and each case builds its own PunchScene, so pools and crowds start fresh.
int flights() { return ZevoTools::Update::ZevoUpdate::Tasks.size(); }
Vec2 counterAt() { return Character::expEnd(); }
Vec2 onScreen(const engine::TextLabel& label) { return label.screenPosition(); }

TEST(CharacterHit, TheLabelFliesToTheCounterAndTheScoreChangesOnArrival) {
  struct Case {
    const char* name;
    bool blue;
    int scoreBefore;
    int scoreAfter;
    const char* text;
    bool counterMoves;  // during the flight
  } cases[] = {
      {"red", false, 0, 50, "50", false},
      {"blue, not below zero", true, 30, 0, "-50", false},
      {"blue", true, 100, 50, "-50", false},
      {"counter moved midway", false, 0, 50, "50", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PunchScene s;
    // Held as a Ref, which turns false once the member is destroyed; a plain pointer could not
    // show that.
    engine::Ref<Character> member = s.addMember(2, 2, c.blue);
    s.eng.frame();
    Exp::exp = c.scoreBefore;
    const Vec3 memberAt = member->node().position();

    member->Hit(false);
    engine::TextLabel& label = *s.labels[0];
    EXPECT_EQ(label.text, c.text);
    EXPECT_TRUE(label.node().activeSelf());
    // The label lives in screen coordinates, so its start is the camera's projection of the
    // member's place in the world.
    EXPECT_EQ(label.node().position(), engine::Camera::main()->worldToScreenPoint(memberAt));
    EXPECT_EQ(s.bursts[0]->plays().at(0).position, (memberAt + Vec3{0, 0.001f, 0}));
    EXPECT_EQ(s.bursts[0]->node().parent(), nullptr);
    EXPECT_EQ(flights(), 1);

    int ticks = 0;
    while (label.node().activeSelf() && ticks < 1000) {
      const Vec2 before = onScreen(label);
      // The label moves at 300 screen units a second, which is 5 a tick at 60 frames a second. The
      // last tick may be shorter.
      const float step = 300.0f / static_cast<float>(engine::Time::targetFrameRate());
      ASSERT_EQ(Exp::exp, c.scoreBefore) << "the score waits for the label";
      // The flight has to look up the counter again as it goes, since the final distance is
      // measured to the new place.
      if (c.counterMoves && ticks == 20) s.exp->node().setPosition({900, 1700, 0});
      s.eng.frame();
      ++ticks;
      if (label.node().activeSelf()) {
        // A label that is still active must be more than 1 unit away, because a distance of 1 or
        // less counts as arrival.
        EXPECT_GT(engine::distance(onScreen(label), counterAt()), 1.0f);
        EXPECT_LE(engine::distance(onScreen(label), before), step + 1e-3f);
      }
    }
    EXPECT_FALSE(member) << "the crowd destroyed the member";
    EXPECT_FALSE(label.node().activeSelf());
    EXPECT_LE(engine::distance(onScreen(label), counterAt()), 1.0f) << "ended on the tick it arrived";
    EXPECT_EQ(Exp::exp, c.scoreAfter);
    EXPECT_EQ(flights(), 0);
  }
}

TEST(CharacterHit, ALabelStartingAtTheCounterArrivesOnTheFirstTick) {
  PunchScene s;
  Character& member = s.addMember(2, 2);
  s.eng.frame();
  const Vec3 start = engine::Camera::main()->worldToScreenPoint(member.node().position());
  // Half a unit away is already within the arrival distance of 1, so the first tick ends the
  // flight and scores.
  s.exp->node().setPosition({start.x + 0.5f, start.y, 0});

  member.Hit(false);
  s.eng.frame();
  EXPECT_EQ(Exp::exp, 50);
  EXPECT_FALSE(s.labels[0]->node().activeSelf());
  EXPECT_EQ(flights(), 0);
}

TEST(CharacterHit, ALabelDestroyedMidFlightEndsItsFlight) {
  PunchScene s;
  Character& member = s.addMember(2, 2);
  s.eng.frame();
  member.Hit(false);
  s.eng.runFrames(3);
  ASSERT_EQ(flights(), 1);

  engine::Objects::destroy(s.labels[0]->node());
  // The flight notices that its label is gone and ends without scoring, as the label did not
  // arrive.
  s.eng.runFrames(2);
  EXPECT_EQ(flights(), 0);
  EXPECT_EQ(Exp::exp, 0);
}

TEST(CharacterHit, LabelsAndBurstsAreHandedOutInTurnLeavingTheLastOneOut) {
  struct Case {
    int poolSize;
    int expected[4];  // entry used by each of four hits
  } cases[] = {{3, {0, 1, 0, 1}}, {1, {0, 0, 0, 0}}};
  // With 3 entries the turn is 0, 1, 0, 1 and entry 2 stays unused; with a single entry it stays
  // at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.poolSize);
    PunchScene s;
    // Shortens the pool the game draws from, while s.labels and s.bursts still list all three, so
    // an entry outside the pool can be checked too.
    s.exp->exps.resize(static_cast<std::size_t>(c.poolSize));
    s.crowd->particles.resize(static_cast<std::size_t>(c.poolSize));
    std::vector<Character*> members;
    for (int i = 0; i < 4; ++i) members.push_back(&s.addMember(-3.0f + 2.0f * i, 2));
    s.eng.frame();

    std::vector<int> plays(3, 0);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const Vec3 at = members[i]->node().position();
      members[i]->Hit(false);
      const int want = c.expected[i];
      // Checked before another frame runs, because the flight would move the label away from its
      // start.
      EXPECT_EQ(s.labels[want]->node().position(), engine::Camera::main()->worldToScreenPoint(at));
      ++plays[want];
      // All three bursts are compared after a hit, so one that played out of turn shows up as
      // well.
      for (int b = 0; b < 3; ++b) EXPECT_EQ(s.bursts[b]->playCount(), plays[b]);
    }
  }
}

TEST(CharacterHit, TwoMembersHitInOneFrameMakeTwoFlightsAndTwoScoreChanges) {
  PunchScene s;
  Character& a = s.addMember(-1, 2);
  Character& b = s.addMember(1, 2, true);
  s.eng.frame();
  // Starting from 100 makes the order of arrival irrelevant. From 0, a blue label landing first
  // would be held at 0 and the sum would end at 50.
  Exp::exp = 100;
  a.Hit(false);
  b.Hit(false);
  EXPECT_EQ(flights(), 2);
  EXPECT_EQ(s.bursts[0]->playCount() + s.bursts[1]->playCount(), 2);
  ASSERT_TRUE(s.runUntil([&] { return flights() == 0; }));
  EXPECT_EQ(Exp::exp, 100);  // +50 and -50
  EXPECT_TRUE(s.crowd->characters.empty());
}

TEST(CharacterHit, OnlyAMissingObjectAfterTheLabelIsTakenIsSwallowed) {
  {
    SCOPED_TRACE("the level is gone: the crowd cannot report");
    PunchScene s;
    Character& member = s.addMember(2, 2);
    s.eng.frame();
    // Without the level there is no manager to take the death report. The burst and the flight
    // come earlier in Hit, so both are already under way when the report fails.
    engine::Objects::destroyImmediate(*s.level);
    EXPECT_NO_THROW(member.Hit(false));
    EXPECT_EQ(s.bursts[0]->playCount(), 1) << "done before the failure stays done";
    EXPECT_EQ(flights(), 1);
  }
  {
    SCOPED_TRACE("a member without a crowd");
    PunchScene s;
    SceneNode& stray = s.node("Stray", {0, 0.9f, 0});
    Character& member = stray.addComponent<Character>();
    s.eng.frame();
    // The missing crowd is met before a label is taken, so the error reaches the caller and the
    // label turn has not moved.
    EXPECT_THROW(member.Hit(false), engine::NullReferenceError);
    EXPECT_EQ(Exp::expIndex, 0) << "no label taken";
  }
}

// A burst effect that is gone fails the hit only where the burst is placed: the label has
// already flown off and scores, the counters moved on, and the hand still goes home.
TEST(CharacterHit, ABurstThatIsGoneStopsOnlyTheBurst) {
  PunchScene s;
  engine::Ref<Character> member = s.addMember(2, 2);
  Character& next = s.addMember(-2, 2);
  s.eng.runFrames(3);
  engine::Objects::destroyImmediate(s.bursts[0]->node());

  // The hit comes from a real hand contact here, so the test also shows that the failed burst does
  // not keep the hand from going home.
  s.tapAt({2, 0, 2});
  ASSERT_TRUE(s.runUntil([&] { return flights() == 1; }));
  EXPECT_TRUE(s.labels[0]->node().activeSelf());
  EXPECT_TRUE(member) << "the crowd's removal comes after the burst";
  // The hand's return and the label's flight end at different times, so both are waited for.
  ASSERT_TRUE(s.runUntil([&] { return s.pm->state(true) == State::idle && flights() == 0; }));
  EXPECT_EQ(Exp::exp, 50);

  // The second hit uses entry 1 of both pools, which shows that the failed hit had already
  // advanced both turns.
  next.Hit(false);
  EXPECT_EQ(s.bursts[1]->playCount(), 1) << "the burst counter moved on";
  EXPECT_TRUE(s.labels[1]->node().activeSelf()) << "so did the label counter";
}

}  // namespace
}  // namespace punchtest
