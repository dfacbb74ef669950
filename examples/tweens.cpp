// Tweens keep time: a value goes from its start to its end in exactly the seconds asked, eased,
// and ends on the first frame whose time has reached them.
//
// Here a node is moved and scaled by eased tweens chained into a sequence, a second node
// bounces forever until its tweens are killed by owner, and a colour fades through a setter.

#include <cstdio>

#include "ZevoTools/Tween/Tween.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneNode.h"

using namespace engine;
using namespace ZevoTools::Tween;

static void say(const char* what) { std::printf("t=%.3f s  %s\n", Time::time(), what); }

int main() {
  Engine eng;
  SceneNode& box = eng.activeScene().createNode("Box");
  SceneNode& ball = eng.activeScene().createNode("Ball");

  Tweens::sequence()
      .append(Tweens::move(box, {0, 2, 0}, 0.5f).ease(Ease::OutBack))
      .append(Tweens::scale(box, {2, 2, 2}, 0.25f).ease(Ease::InOutSine))
      .appendInterval(0.25f)
      .append(Tweens::rotateBy(box, {0, 90, 0}, 0.5f))
      .onComplete([] { say("the box's sequence ends"); });

  Tweens::moveBy(ball, {0, 1, 0}, 0.3f).ease(Ease::OutQuad).loops(kForever, LoopType::Yoyo).onKill([] {
    say("the ball stops bouncing");
  });

  Rgba tint{1, 1, 1, 1};
  Tweens::value(Rgba{1, 1, 1, 1}, Rgba{1, 0, 0, 0}, 1.0f, [&tint](Rgba c) { tint = c; }).delay(0.5f).onComplete([] {
    say("the tint has faded");
  });

  while (Time::time() < 2.0f) {
    eng.frame();
    if (Time::frameCount() == 90) Tweens::kill(ball);  // every tween of the ball
  }
  std::printf("box at (%.2f, %.2f, %.2f), scale %.2f, yaw %.1f; tint alpha %.2f\n", box.position().x, box.position().y,
              box.position().z, box.localScale().x, box.localEulerAngles().y, tint.a);
  return box.position().y == 2 && tint.a == 0 ? 0 : 1;
}
