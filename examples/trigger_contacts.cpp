// Contacts on a small physics scene: a ball falls through a trigger zone onto the ground. The
// toolkit's contact components turn the zone's trigger contacts and the ball's collision into
// events; a component of our own sees the same contacts through its hooks.
//
// Physics runs in the engine's fixed steps; a collider added to a node joins the world.

#include <cstdio>

#include "ZevoTools/Events/CollisionEnterEvent.h"
#include "ZevoTools/Events/TrigerEnterEvent.h"
#include "ZevoTools/Events/TriggerExitEvent.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace ZevoTools::Events;

static void say(const char* what) { std::printf("t=%.3f s  %s\n", Time::time(), what); }

// Any component hears its node's contacts.
struct Bell : SceneComponent {
  void onCollisionEnter(const Collision& hit) override {
    std::printf("t=%.3f s  the ball hits %s, %d contact point(s)\n", Time::time(), hit.node->name().c_str(),
                hit.contactCount);
  }
};

int main() {
  Engine eng;  // headless
  Scene& scene = eng.activeScene();

  SceneNode& ground = scene.createNode("Ground");
  ground.addComponent<PlaneCollider>().setSize({20, 20});  // the XZ plane at y = 0

  // A trigger zone between 1.5 and 2.5 m; kinematic, so it stays where it is.
  SceneNode& zone = scene.createNode("Zone");
  zone.setPosition({0, 2, 0});
  zone.addComponent<BoxCollider>().setIsTrigger(true);
  zone.addComponent<Rigidbody>().setIsKinematic(true);
  // Enter: things on layer 3 (or tagged "Ball"); exit: layer 3 only.
  auto& entered = zone.addComponent<TrigerEnterEvent>();
  entered.Layer = layerBit(3);
  entered.Event.addListener([] { say("the ball enters the zone"); });
  auto& left = zone.addComponent<TriggerExitEvent>();
  left.layer = layerBit(3);
  left.wiredEvent.addListener([] { say("the ball leaves the zone"); });

  // The ball: a falling body on layer 3.
  SceneNode& ball = scene.createNode("Ball");
  ball.setLayer(3);
  ball.setPosition({0, 5, 0});
  ball.addComponent<SphereCollider>().setRadius(0.25f);
  ball.addComponent<Rigidbody>();
  ball.addComponent<Bell>();
  ball.addComponent<CollisionEnterEvent>().Event.addListener([] { say("collision event on the ball"); });

  for (int frame = 0; frame < 120; ++frame) eng.frame();  // two seconds
  std::printf("the ball rests at height %.2f\n", ball.position().y);
  return 0;
}
