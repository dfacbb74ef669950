/*
 * Builds small scenes in an engine owned by the test, so colliders can be placed, stepped and
 * observed. The shape builders create their node through node(), attach a collider and size it,
 * and return references so that a body, layer or log can be added afterwards. steps() then drives
 * the physics world directly rather than through engine frames, and ContactLog turns the hooks
 * delivered into text to compare.
 */
#pragma once
// A small scene builder for physics tests, and a component that writes down every contact hook.

#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {

using namespace engine;

/// Writes "enter Other" / "exit Other" (triggers) and "hit Other" / "leave Other" (collisions).
struct ContactLog : SceneComponent {
  std::vector<std::string>* shared = nullptr;  // when set, lines go there as "Self: line"
  std::vector<std::string> lines;
  Collision lastCollision;
  // Keeps the bare line in lines and also sends a prefixed copy to shared, so several logs can
  // show their order across objects. Crate hitting Floor yields "hit Floor" and "Crate: hit
  // Floor".
  void add(const std::string& what, Collider& other) {
    const std::string line = what + " " + other.node().name();
    lines.push_back(line);
    if (shared) shared->push_back(node().name() + ": " + line);
  }
  void onTriggerEnter(Collider& other) override { add("enter", other); }
  void onTriggerExit(Collider& other) override { add("exit", other); }
  void onCollisionEnter(const Collision& c) override {
    lastCollision = c;
    add("hit", *c.collider);
  }
  void onCollisionExit(const Collision& c) override { add("leave", *c.collider); }
};

struct PhysicsFixture {
  Engine eng;
  // Must be declared after eng, whose construction comes first. The reference stays on this world
  // even when a test creates a second Engine and get() returns another.
  PhysicsWorld& world = PhysicsWorld::get();

  SceneNode& node(const std::string& name, Vec3 at = {}, SceneNode* parent = nullptr) {
    SceneNode& n = eng.activeScene().createNode(name, parent);
    n.setPosition(at);
    return n;
  }
  BoxCollider& box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false) {
    auto& c = node(name, at).addComponent<BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    return c;
  }
  SphereCollider& sphere(const std::string& name, Vec3 at, float radius, bool trigger = false) {
    auto& c = node(name, at).addComponent<SphereCollider>();
    c.setRadius(radius);
    c.setIsTrigger(trigger);
    return c;
  }
  CapsuleCollider& capsule(const std::string& name, Vec3 at, float radius = 0.5f, float height = 2) {
    auto& c = node(name, at).addComponent<CapsuleCollider>();
    c.setRadius(radius);
    c.setHeight(height);
    return c;
  }
  /// A 40 x 40 ground plane at y = 0.
  MeshCollider& floor(int layer = 0) {
    auto& c = node("Floor").addComponent<PlaneCollider>();
    c.setSize({40, 40});
    c.node().setLayer(layer);
    return c;
  }
  static ContactLog& log(Collider& c) { return c.node().addComponent<ContactLog>(); }
  static Rigidbody& kinematic(Collider& c) {
    auto& rb = c.node().addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    return rb;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.fixedStep(Time::fixedDeltaTime());
  }
};

}  // namespace physicstest
