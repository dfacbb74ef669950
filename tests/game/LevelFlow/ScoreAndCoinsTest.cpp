// The score counter and its label pool, the coin counter and the treasure box.

#include <limits>

#include "LevelFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/DiamondBox.h"
#include "game/Hand.h"
#include "game/ObjectFlow/ObjectFlow.h"

namespace leveltest {
namespace {

using skyfist::Coin;
using skyfist::Exp;

// Drives the static calls of Exp and Coin in small hand-built scenes and compares the labels, the
// totals and the saved value afterwards. Two helpers add a counter to a scene, and a frame has to
// run before the counter is used, because that frame starts the component. DiamondBoxTest adds a
// reward emitter and a box with pieces, then calls the box's trigger callback by hand instead of
// waiting for physics. The totals live in statics and outlast an engine, so the pool test, which
// builds an engine per case, resets them before it builds the next one.
class ScoreAndCoinsTest : public LevelTest {
 protected:
  // The labels are made inactive, so a test can tell whether taking one from the pool switches it
  // on. Call this before the frame that starts the component, since the references are filled in
  // after addComponent.
  Exp& addExp(engine::Engine& eng, int labels) {
    engine::Scene& s = eng.activeScene();
    auto& exp = s.createNode("Score").addComponent<Exp>();
    exp.ExpText = &s.createNode("Score Text").addComponent<engine::TextLabel>();
    for (int i = 0; i < labels; ++i) {
      SceneNode& label = s.createNode("Label " + std::to_string(i));
      exp.exps.push_back(&label.addComponent<engine::TextLabel>());
      label.setActive(false);
    }
    return exp;
  }
  Coin& addCoin(engine::Scene& s) {
    auto& coin = s.createNode("Coins").addComponent<Coin>();
    coin.text = &s.createNode("Coin Text").addComponent<engine::TextLabel>();
    return coin;
  }
};

// The turn wraps one entry early: with 4 labels the indices run 0, 1, 2, 0 and label 3 stays
// unused. Pools of 1 and 2 both give index 0 again and again, so a pool of 1 must not end up with
// an empty range.
TEST_F(ScoreAndCoinsTest, LabelPoolHandsOutAllButTheLastInTurn) {
  struct Case {
    int labels;
    std::vector<int> handedOut;
  };
  for (const Case& c : {Case{4, {0, 1, 2, 0, 1, 2, 0}}, Case{1, {0, 0, 0}}, Case{2, {0, 0, 0}}}) {
    SCOPED_TRACE(c.labels);
    resetStatics();
    engine::Engine eng;
    Exp& exp = addExp(eng, c.labels);
    eng.frame();
    std::vector<int> got;
    for (std::size_t i = 0; i < c.handedOut.size(); ++i) {
      // Switching sides on alternate calls shows that blue and red draw from one shared turn.
      engine::TextLabel* label = &Exp::GetExp(i % 2 == 1);
      // GetExp returns a reference, so the index is found by comparing addresses. A label from
      // outside the pool would leave the list short and fail the comparison.
      for (std::size_t k = 0; k < exp.exps.size(); ++k)
        if (exp.exps[k].get() == label) got.push_back(static_cast<int>(k));
    }
    EXPECT_EQ(got, c.handedOut);
  }
}

// The flag true means the blue side, with a loss of 50 and a smaller label. The label comes back
// inactive, so the caller has to switch it on.
TEST_F(ScoreAndCoinsTest, LabelIsPreparedForItsSideAndStaysInactive) {
  engine::Engine eng;
  addExp(eng, 3);
  eng.frame();
  engine::TextLabel& blue = Exp::GetExp(true);
  EXPECT_EQ(blue.text, "-50");
  EXPECT_EQ(blue.color, (engine::Rgba{0, 0, 1, 1}));
  EXPECT_EQ(blue.node().localScale(), (Vec3{0.8f, 0.8f, 0.8f}));
  EXPECT_FALSE(blue.node().activeSelf());
  engine::TextLabel& red = Exp::GetExp(false);
  EXPECT_EQ(red.text, "50");
  EXPECT_EQ(red.color, (engine::Rgba{1, 0, 0, 1}));
  EXPECT_EQ(red.node().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(ScoreAndCoinsTest, ScoreMovesByFiftyAndNeverGoesBelowZero) {
  engine::Engine eng;
  // Set before the first frame, because the counter writes its text when it starts: 30 shows up
  // without a change of score.
  Exp::exp = 30;
  Exp& exp = addExp(eng, 2);
  eng.frame();
  EXPECT_EQ(exp.ExpText->text, "Score 30");
  // 30 - 50 would give -20, so the total is held at 0; the second removal starts from 0 itself.
  Exp::RemoveExp();
  EXPECT_EQ(Exp::exp, 0);
  EXPECT_EQ(exp.ExpText->text, "Score 0");
  Exp::RemoveExp();
  EXPECT_EQ(Exp::exp, 0);
  Exp::AddExp();
  Exp::AddExp();
  EXPECT_EQ(Exp::exp, 100);
  EXPECT_EQ(exp.ExpText->text, "Score 100");
}

TEST_F(ScoreAndCoinsTest, CoinsWonAreKeptInTheStoreAcrossScenes) {
  save("Coin", 120);
  engine::Engine eng;
  // Going through the build list lets the same scene be built a second time further down, with a
  // new counter that has to read the stored amount.
  eng.setBuildList({{"Coins", {}, [this](engine::Scene& s) { addCoin(s); }}});
  ASSERT_TRUE(eng.loadSceneNow(0));
  eng.frame();
  EXPECT_EQ(Coin::instance->text->text, "120");

  // One reward is 500 coins: 120 + 500 = 620.
  Coin::Increment();
  EXPECT_EQ(Coin::amount, 620);
  EXPECT_EQ(Coin::instance->text->text, "620");
  EXPECT_EQ(onDevice("Coin"), 620);  // saved at once: a crash does not lose the reward

  // The load is carried out in the next frame, so the text is read after it and through the new
  // instance.
  eng.loadScene(0);
  eng.frame();
  EXPECT_EQ(Coin::instance->text->text, "620");

  // A count near the top of the stored range stops there.
  for (int start : {std::numeric_limits<int>::max() - 100, std::numeric_limits<int>::max()}) {
    // Adding 500 to either start would pass the top of int, and signed overflow is undefined in
    // C++, so the sum has to be limited before it is formed.
    Coin::amount = start;
    Coin::Increment();
    EXPECT_EQ(Coin::amount, std::numeric_limits<int>::max());
    EXPECT_EQ(onDevice("Coin"), std::numeric_limits<int>::max());
  }
}

// The engine is a member, so it already exists when SetUp runs. The box and hand pointers refer to
// components in its scene and must not be used after the engine is gone.
class DiamondBoxTest : public ScoreAndCoinsTest {
 protected:
  void SetUp() override {
    ScoreAndCoinsTest::SetUp();
    engine::Scene& s = eng.activeScene();
    addCoin(s);
    SceneNode& emitter = s.createNode("Reward Emitter");
    auto& flow = emitter.addComponent<skyfist::ObjectFlow>();
    flow.Projectile = &s.createNode("Reward");
    flow.Projectile->setActive(false);
    flow.Target = &s.createNode("Coin Counter");
    flow.FlowCurveX = flow.FlowCurveY = flow.ExplosionCurveX = flow.ExplosionCurveY = engine::Curve::linear(0, 0, 1, 1);

    SceneNode& boxNode = s.createNode("Box");
    box = &boxNode.addComponent<skyfist::DiamondBox>();
    box->particle = &boxNode.addComponent<engine::ParticleEffect>();
    boxNode.addComponent<engine::BoxCollider>().setIsTrigger(true);
    // Kinematic bodies are not moved by gravity, so box and pieces stay in place until a test
    // opens the box.
    boxNode.addComponent<engine::Rigidbody>().setIsKinematic(true);
    for (int i = 0; i < 2; ++i) {
      SceneNode& piece = s.createNode("Piece " + std::to_string(i), &boxNode);
      piece.addComponent<engine::Rigidbody>().setIsKinematic(true);
    }
    // A child without a body: opening the box has to pass over it.
    s.createNode("Plain Piece", &boxNode);

    hand = &handNode("Right Hand", true);
    eng.frame();
  }
  // Far from the box and from each other: the test makes the contacts itself.
  engine::Collider& handNode(const char* name, bool right) {
    SceneNode& n = eng.activeScene().createNode(name);
    n.setPosition({right ? 50.0f : -50.0f, 0, 0});
    n.addComponent<skyfist::Hand>().isRight = right;
    return n.addComponent<engine::SphereCollider>();
  }

  engine::Engine eng;
  skyfist::DiamondBox* box = nullptr;
  engine::Collider* hand = nullptr;
};

TEST_F(DiamondBoxTest, HandOpensTheBoxOnceItsColliderIsGone) {
  box->onTriggerEnter(*hand);
  SceneNode& self = box->node();
  EXPECT_EQ(box->particle->playCount(), 1);
  EXPECT_EQ(Coin::amount, 500);
  EXPECT_FALSE(self.child(0).getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(self.child(1).getComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(skyfist::ObjectFlow::instance->createdCount() > 0);

  // The reward, the effect and the loosened pieces are checked straight after the call, but the
  // removal of the collider and body needs this frame to take effect.
  eng.frame();
  EXPECT_EQ(self.getComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(self.getComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(DiamondBoxTest, BothHandsInOneFrameOpenItTwiceAndOtherContactsAreIgnored) {
  SceneNode& rock = eng.activeScene().createNode("Rock");
  // The rock has a collider but no Hand, which is what makes the box ignore it.
  rock.setPosition({0, 0, 50});
  box->onTriggerEnter(rock.addComponent<engine::SphereCollider>());
  EXPECT_EQ(box->particle->playCount(), 0);
  EXPECT_EQ(Coin::amount, 0);

  box->onTriggerEnter(*hand);
  // No frame runs between the two contacts, so the first has not yet taken the box out of play and
  // the reward is paid twice: 2 x 500 = 1000.
  box->onTriggerEnter(handNode("Left Hand", false));
  EXPECT_EQ(box->particle->playCount(), 2);
  EXPECT_EQ(Coin::amount, 1000);
  EXPECT_EQ(onDevice("Coin"), 1000);
}

}  // namespace
}  // namespace leveltest
