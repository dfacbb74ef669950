/*
 * Checks scene files for what the game's components need but the scene lacks or contradicts, and
 * prints each problem with its file and node path. validateFiles registers the component types and
 * takes the files one by one; each is loaded into an engine that is not playing, and the loaded
 * scene goes through validateScene to a Validator. The Validator collects the member templates,
 * puts the level-wide questions to scenes that count as levels, then visits the nodes and hands
 * their components to the matching check overload. Findings gather in one list, so a fault does
 * not hide the ones after it.
 */
#include "tools/level/SceneValidator.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "app/DemoComponents.h"
#include "engine/loop/Engine.h"
#include "engine/math/MathOps.h"
#include "engine/physics/Collider.h"
#include "engine/records/Animator.h"
#include "engine/records/ModelRenderer.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/resources/Model.h"
#include "engine/scene/SceneFile.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/DiamondBox.h"
#include "game/Direction.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/Hand.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/StageManager.h"

namespace skyfist {
namespace {

using engine::SceneNode;

// Used as an index: a list of seats is long enough only when its size is above 3.
constexpr std::size_t kGateSeat = 3;     // the fourth cloud seat is also the gate point
constexpr float kArrivalRadius = 0.01f;  // a reward object arrives within this (3D) distance

// Names one entry of an array field, so that entry 3 of Cloud.clouds reads "Cloud.clouds[3]".
std::string indexed(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

// Goes through a stream because std::to_string would pad the value: 0.5 prints as "0.5" here, not
// "0.500000".
std::string number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

/// The set mode flags, as the editor names them; "none" for a grid crowd or a patrol group.
std::string modeName(bool isCircular, bool isCircular1, bool isCircular2, bool isLine0) {
  // The flags are added in a fixed order, so two components with the same flags give the same
  // text. check(Direction) relies on this to compare modes. Two flags set at once read
  // "isCircular, isLine0".
  std::string out;
  auto add = [&out](bool set, const char* name) {
    if (!set) return;
    if (!out.empty()) out += ", ";
    out += name;
  };
  add(isCircular, "isCircular");
  add(isCircular1, "isCircular1");
  add(isCircular2, "isCircular2");
  add(isLine0, "isLine0");
  return out.empty() ? "none" : out;
}

// Not the opposite of hasTriggerCollider: a node with both kinds of collider passes both tests,
// and a node with no collider fails both.
bool hasSolidCollider(const SceneNode& n) {
  for (const engine::Collider* c : n.getComponents<engine::Collider>())
    if (!c->isTrigger()) return true;
  return false;
}

bool hasTriggerCollider(const SceneNode& n) {
  for (const engine::Collider* c : n.getComponents<engine::Collider>())
    if (c->isTrigger()) return true;
  return false;
}

/// The first node named `name` in the subtree of `root`, depth first.
const SceneNode* findInSubtree(const SceneNode& root, const std::string& name) {
  // The root itself counts as a match, so a panel that bears the label's name is returned as its
  // own label.
  if (root.name() == name) return &root;
  for (int i = 0; i < root.childCount(); ++i)
    if (const SceneNode* found = findInSubtree(root.child(i), name)) return found;
  return nullptr;
}

// Holds the state of one pass over one scene: the templates to leave out, the issues found so far
// and the model files already read. The check overloads only add issues through report; none of
// them throws or stops the pass on a fault.
class Validator {
 public:
  // Scene and file name are kept by reference, so both must outlive the Validator. validateScene
  // meets this by creating and running it within one expression.
  Validator(const engine::Scene& scene, const std::string& file) : scene_(scene), file_(file) {}

  std::vector<SceneIssue> run() {
    // This must come before the node walk. check(Character) looks a member up in templates_, and
    // the walk may reach a template before the spawner that names it. Spawners with no template
    // add nothing here.
    for (const CharacterSpawner* s : scene_.findObjectsOfType<CharacterSpawner>(true))
      if (const Character* t = s->memberTemplate.tryGet()) templates_.insert(t);

    // What a level needs as a whole is asked only of a level; any other scene (a paint board, a
    // demo) is judged by its components alone.
    if (isLevel()) {
      checkSingleton<StageManager>("StageManager");
      checkSingleton<PlayerController>("PlayerController");
      checkSingleton<PounchManager>("PounchManager");
      checkSingleton<Cloud>("Cloud");
      checkSingleton<Exp>("Exp");
      checkSingleton<Coin>("Coin");
      checkSingleton<ObjectFlow>("ObjectFlow");
      checkMarkers();
    }

    // Runs for every scene, level or not, and after the level-wide checks, so their issues head
    // the list.
    scene_.forEachNode([this](SceneNode& n) { checkNode(n); });
    // Moves the list out, so a Validator is good for a single run.
    return std::move(issues_);
  }

 private:
  // A null node means the problem belongs to no single node, such as a component that is absent;
  // the issue then carries kWholeScene in place of a path.
  void report(const SceneNode* node, std::string problem) {
    issues_.push_back({file_, node ? node->path() : kWholeScene, std::move(problem)});
  }

  // Reports an unset reference and tells the caller whether it may be dereferenced. Callers that
  // go on to look inside the target must test the result; the others can ignore it.
  template <class T>
  bool requireSet(const SceneNode& at, const engine::Ref<T>& ref, const std::string& field) {
    if (ref) return true;
    report(&at, field + " is not set");
    return false;
  }

  // --- the scene as a whole -------------------------------------------------------------------

  /// A level holds the level's components; a scene holding none of them is not a level, even a
  /// broken one is (a level without its StageManager still has its crowds, hands or counters).
  bool isLevel() const {
    // A new component that marks a scene as a level has to be added here as well as to the checks,
    // or a scene holding nothing else of a level skips the singleton and marker checks.
    return has<StageManager>() || has<PlayerController>() || has<PounchManager>() || has<Cloud>() || has<Exp>() ||
           has<Coin>() || has<ObjectFlow>() || has<Hand>() || has<Character>() || has<CharacterSpawner>() ||
           has<Direction>() || has<DiamondBox>();
  }
  template <class T>
  bool has() const {
    return scene_.findFirstObjectOfType<T>(true) != nullptr;
  }

  template <class T>
  void checkSingleton(const char* type) {
    const std::vector<T*> found = scene_.findObjectsOfType<T>(true);
    if (found.empty()) report(nullptr, std::string("no ") + type + ": a level scene holds exactly one");
    // Starts at 1 because the first one found is taken as the rightful one. With three in the
    // scene, the other two are each reported at their own node, both as "a second".
    for (std::size_t i = 1; i < found.size(); ++i)
      report(&found[i]->node(), std::string("a second ") + type + ": a level scene holds exactly one");
  }

  // A patrol group turns only at the markers of its side; without them it walks off for good.
  void checkMarkers() {
    bool redPatrol = false, bluePatrol = false;
    for (const Direction* d : scene_.findObjectsOfType<Direction>(true)) {
      // A group with any mode flag set does not patrol and needs no markers; only groups with all
      // four flags clear are counted.
      if (d->isCircular || d->isCircular1 || d->isCircular2 || d->isLine0) continue;
      (d->blue ? bluePatrol : redPatrol) = true;
    }
    // The issue is filed against the whole scene, as there is no marker node to point at. A side
    // without patrol groups asks for nothing, so a level made only of rings and lines passes
    // without markers.
    auto need = [this](bool patrol, const char* side, const char* marker) {
      if (patrol && scene_.findAny(marker) == nullptr)
        report(nullptr, std::string("no patrol marker \"") + marker + "\": the " + side + " patrol groups never turn");
    };
    need(redPatrol, "red", "Red Start");
    need(redPatrol, "red", "Red End");
    need(bluePatrol, "blue", "Blue Start");
    need(bluePatrol, "blue", "Blue End");
  }

  // --- per node -------------------------------------------------------------------------------

  void checkNode(const SceneNode& n) {
    // Covers one direction of the pairing between tag and component; a crowd member that lacks the
    // tag is caught in check(Character).
    if (n.compareTag("Character") && n.getComponent<Character>() == nullptr)
      report(&n, "tagged \"Character\" but carries no Character");
    for (const auto& owned : n.components()) {
      const engine::SceneComponent* c = owned.get();
      // A destroyed component can still be in the node's list, and its fields should not be
      // judged.
      if (c->isDestroyed()) continue;
      // The first cast that succeeds takes the component and the rest are skipped, so a type
      // derived from another one listed must stand before its base. Types not listed pass without
      // a check. A new check overload has no effect until it gets a branch here.
      if (auto* t = dynamic_cast<const StageManager*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const PlayerController*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const Cloud*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const Exp*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const Coin*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const ObjectFlow*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const PounchManager*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const Hand*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const Character*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const CharacterSpawner*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const Direction*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const DiamondBox*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const engine::Animator*>(c)) check(*t);
      else if (auto* t = dynamic_cast<const engine::ModelRenderer*>(c)) check(*t);
    }
  }

  void check(const StageManager& m) {
    const SceneNode& at = m.node();
    if (m.stages.empty()) report(&at, "no stages: StageManager.stages is empty");
    for (std::size_t i = 0; i < m.stages.size(); ++i) {
      const Stage& s = m.stages[i];
      const std::string field = indexed("StageManager.stages", i);
      requireSet(at, s.redSpawner, field + ".redSpawner");
      requireSet(at, s.blueSpawner, field + ".blueSpawner");
      requireSet(at, s.redDir, field + ".redDir");
      requireSet(at, s.blueDir, field + ".blueDir");
    }
    // The panel is searched only when its reference is set; an unset one gives a single issue and
    // is never dereferenced.
    if (requireSet(at, m.winUI, "StageManager.winUI")) checkPanelLabel(*m.winUI, "win", "Level_Completed_Count");
    if (requireSet(at, m.fail, "StageManager.fail")) checkPanelLabel(*m.fail, "fail", "level_failed_count");
    requireSet(at, m.levelText, "StageManager.levelText");
    requireSet(at, m.WinCharactersParent, "StageManager.WinCharactersParent");
    requireSet(at, m.redCountText, "StageManager.redCountText");
    requireSet(at, m.blueCountText, "StageManager.blueCountText");
  }

  // The result text goes to the first active node of that name once the panel is shown, so the
  // label must sit inside the panel and be active whenever the panel is.
  void checkPanelLabel(const SceneNode& panel, const char* which, const std::string& name) {
    const SceneNode* label = findInSubtree(panel, name);
    if (label == nullptr) {
      report(&panel, "no label \"" + name + "\" inside the " + which + " panel");
      return;
    }
    if (label->getComponent<engine::TextLabel>() == nullptr) {
      report(label, "\"" + name + "\" has no text label");
      return;
    }
    // Climbs from the label up to the panel but leaves the panel out, since the panel may well be
    // inactive until it is shown. One inactive node on the way is enough to hide the label. The
    // loop is sure to meet the panel because the label was found in its subtree.
    for (const SceneNode* n = label; n != &panel; n = n->parent()) {
      if (!n->activeSelf()) {
        report(label, "\"" + name + "\" is inactive: it is not found when the " + which + " panel is shown");
        return;
      }
    }
  }

  void check(const PlayerController& p) {
    const SceneNode& at = p.node();
    if (p.Waypoints.empty()) report(&at, "no waypoints: PlayerController.Waypoints is empty");
    for (std::size_t i = 0; i < p.Waypoints.size(); ++i)
      requireSet(at, p.Waypoints[i], indexed("PlayerController.Waypoints", i));
    // An empty list is already reported above, so the index is not judged against it. The size is
    // cast to int to keep the comparison signed. With three waypoints, 0 to 2 pass, while -1 and 3
    // are reported.
    if (!p.Waypoints.empty() && (p.currentWaypoint < 0 || p.currentWaypoint >= static_cast<int>(p.Waypoints.size())))
      report(&at, "PlayerController.currentWaypoint " + std::to_string(p.currentWaypoint) + " is outside Waypoints (" +
                      std::to_string(p.Waypoints.size()) + " entries)");
    requireSet(at, p.spawner, "PlayerController.spawner");
    requireSet(at, p.spawner1, "PlayerController.spawner1");
    requireSet(at, p.Wind, "PlayerController.Wind");
  }

  void check(const Cloud& c) {
    const SceneNode& at = c.node();
    // Four seats pass and three do not. This is separate from the comparison with the number of
    // winners below, so a short list can raise both issues.
    if (c.clouds.size() <= kGateSeat)
      report(&at, "fewer than four cloud seats: Cloud.clouds holds " + std::to_string(c.clouds.size()) +
                      " (the fourth is the gate point)");
    for (std::size_t i = 0; i < c.clouds.size(); ++i) requireSet(at, c.clouds[i], indexed("Cloud.clouds", i));
    requireSet(at, c.target, "Cloud.target");
    requireSet(at, c.rightDoor, "Cloud.rightDoor");
    requireSet(at, c.leftDoor, "Cloud.leftDoor");
    // The remaining checks all look at the children of this node, so they end here when it is not
    // set.
    if (!requireSet(at, c.characters, "Cloud.characters")) return;

    const SceneNode& winners = *c.characters;
    // Each winner needs a seat of its own: five winners with four seats are reported, while spare
    // seats are fine.
    if (c.clouds.size() < static_cast<std::size_t>(winners.childCount()))
      report(&at, "fewer cloud seats (" + std::to_string(c.clouds.size()) + ") than winners (" +
                      std::to_string(winners.childCount()) + ")");
    for (int i = 0; i < winners.childCount(); ++i) {
      const SceneNode& w = winners.child(i);
      if (w.getComponent<engine::Animator>() == nullptr) report(&w, "a winner without an Animator");
      // The child count is tested first because child(0) may be asked for only when there is a
      // child. Only that first child is looked at, so a flash placed second does not count.
      if (w.childCount() == 0) report(&w, "a winner without a flash: it has no child");
      else if (w.child(0).getComponent<engine::ParticleEffect>() == nullptr)
        report(&w, "a winner without a flash: its first child has no ParticleEffect");
    }
  }

  void check(const Exp& e) {
    const SceneNode& at = e.node();
    if (e.exps.empty()) report(&at, "empty label pool: Exp.exps is empty");
    for (std::size_t i = 0; i < e.exps.size(); ++i) requireSet(at, e.exps[i], indexed("Exp.exps", i));
    requireSet(at, e.ExpText, "Exp.ExpText");
  }

  void check(const Coin& c) { requireSet(c.node(), c.text, "Coin.text"); }

  void check(const ObjectFlow& f) {
    const SceneNode& at = f.node();
    requireSet(at, f.Projectile, "ObjectFlow.Projectile");
    if (requireSet(at, f.Target, "ObjectFlow.Target")) {
      // The flight moves x and y only and arrival is a 3D distance test: a z gap of the arrival
      // radius or more is never closed.
      const float emitterZ = at.position().z, counterZ = f.Target->position().z;
      // Written as a negated "less than" so that a gap that is not a number is reported too. A gap
      // of 0.005 passes, while 0.02 does not.
      if (!(std::fabs(emitterZ - counterZ) < kArrivalRadius))
        report(&at, "emitter and coin counter in different z planes (z " + number(emitterZ) + " and " +
                        number(counterZ) + "): the reward objects never arrive");
    }
    checkCurveEnd(at, f.ExplosionCurveX, "ObjectFlow.ExplosionCurveX");
    checkCurveEnd(at, f.ExplosionCurveY, "ObjectFlow.ExplosionCurveY");
    checkCurveEnd(at, f.FlowCurveX, "ObjectFlow.FlowCurveX");
    checkCurveEnd(at, f.FlowCurveY, "ObjectFlow.FlowCurveY");
  }

  // The start and the shape of the curve are free; only its value at progress 1 matters. The
  // comparison is approximate, so a small rounding error in a stored key is not a fault.
  void checkCurveEnd(const SceneNode& at, const engine::Curve& curve, const std::string& field) {
    const float end = curve.evaluate(1);
    if (!engine::math::approximately(end, 1))
      report(&at, field + " does not end at 1 (its value at progress 1 is " + number(end) +
                      "): the reward objects never arrive");
  }

  void check(const PounchManager& p) {
    const SceneNode& at = p.node();
    // The flag says which side the slot is for, so two hands swapped between the slots are both
    // reported through their isRight.
    if (requireSet(at, p.rightHand, "PounchManager.rightHand")) checkHand(*p.rightHand, true);
    if (requireSet(at, p.leftHand, "PounchManager.leftHand")) checkHand(*p.leftHand, false);

    bool floorFound = false;
    // The floor field is a bit mask with one bit per layer: a collider on layer 3 counts when the
    // bit of value 8 is set. One match anywhere in the scene is enough, and triggers count as well
    // as solid colliders.
    for (const engine::Collider* c : scene_.findObjectsOfType<engine::Collider>(true))
      if (p.floor & (std::uint32_t{1} << c->node().layer())) floorFound = true;
    if (!floorFound) report(&at, "no collider lies on a layer of PounchManager.floor: taps never reach the floor");
  }

  // A missing Hand and a wrong isRight exclude each other, but the trigger is looked for in either
  // case, so a bare node gives two issues at once.
  void checkHand(const SceneNode& hand, bool right) {
    const std::string which = right ? "the right hand" : "the left hand";
    const Hand* h = hand.getComponent<Hand>();
    if (h == nullptr) report(&hand, which + " carries no Hand");
    else if (h->isRight != right) report(&hand, which + "'s Hand has isRight " + (h->isRight ? "true" : "false"));
    // Members carry solid colliders, so a hand meets them (and the floor) only through a trigger.
    if (!hasTriggerCollider(hand)) report(&hand, which + " has no trigger collider: it never hits anything");
  }

  // Reached through the node walk, so it also covers hands that PounchManager does not refer to.
  void check(const Hand& h) { requireSet(h.node(), h.source, "Hand.source"); }

  void check(const Character& c) {
    // Leaves before the tests on parent, tag and collider, none of which a template has to pass.
    if (templates_.count(&c)) return;  // a member template is cloned, never hit
    const SceneNode& at = c.node();
    // Looks from the member up to its crowd; the way down, from a crowd's list to its members, is
    // checked in check(CharacterSpawner).
    const SceneNode* parent = at.parent();
    if (parent == nullptr || parent->getComponent<CharacterSpawner>() == nullptr)
      report(&at, "a Character whose parent has no CharacterSpawner");
    if (!at.compareTag("Character")) report(&at, "a crowd member not tagged \"Character\": hands pass through it");
    if (!hasSolidCollider(at)) report(&at, "a crowd member without a solid collider: hands cannot hit it");
  }

  void check(const CharacterSpawner& s) {
    const SceneNode& at = s.node();
    if (s.isCircular || s.isCircular1 || s.isCircular2) {
      // The product is formed in long long so that large sizes cannot overflow an int. With size.x
      // 2 and segmentCount 6 the list must hold 12 entries. Unset entries count towards the number
      // here and are reported one by one below. Grids and lines have no such test.
      const long long expected = static_cast<long long>(s.size.x) * s.segmentCount;
      if (static_cast<long long>(s.characters.size()) != expected)
        report(&at, "a ring formation listing " + std::to_string(s.characters.size()) +
                        " members, not size.x * segmentCount = " + std::to_string(expected));
    }
    for (std::size_t i = 0; i < s.characters.size(); ++i) {
      const std::string field = indexed("CharacterSpawner.characters", i);
      // An unset entry is reported once and skipped, as the next line dereferences it.
      if (!requireSet(at, s.characters[i], field)) continue;
      if (s.characters[i]->node().parent() != &at) report(&at, field + " is not a child of this crowd");
    }
    if (s.particles.empty()) report(&at, "empty effects array: CharacterSpawner.particles is empty");
    for (std::size_t i = 0; i < s.particles.size(); ++i)
      requireSet(at, s.particles[i], indexed("CharacterSpawner.particles", i));
    // The swinging rings and the turning line take their side from the template.
    if ((s.isCircular2 || s.isLine0) && !s.memberTemplate)
      report(&at, std::string("CharacterSpawner.memberTemplate is not set: the ") +
                      (s.isCircular2 ? "swinging rings take" : "turning line takes") + " the side from it");
    // Asks only that the parent is a group. Whether the crowd is that group's first child, which
    // is the place check(Direction) looks at, is not judged here.
    const SceneNode* parent = at.parent();
    if (parent == nullptr || parent->getComponent<Direction>() == nullptr)
      report(&at, "a crowd whose parent carries no Direction");
  }

  void check(const Direction& d) {
    const SceneNode& at = d.node();
    // Returns early because child(0) needs at least one child.
    if (at.childCount() == 0) {
      report(&at, "a group without a spawner first child: it has no child");
      return;
    }
    const CharacterSpawner* s = at.child(0).getComponent<CharacterSpawner>();
    if (s == nullptr) {
      report(&at, "a group without a spawner first child: its first child carries no CharacterSpawner");
      return;
    }
    // Group and crowd each keep their own copy of the mode flags, and the two must agree. The
    // texts are compared rather than the flags, so the message can show both: a group with
    // isCircular over a plain grid crowd reads "isCircular" against "none".
    const std::string groupMode = modeName(d.isCircular, d.isCircular1, d.isCircular2, d.isLine0);
    const std::string crowdMode = modeName(s->isCircular, s->isCircular1, s->isCircular2, s->isLine0);
    if (groupMode != crowdMode)
      report(&at, "a group whose mode (" + groupMode + ") differs from its spawner's (" + crowdMode + ")");
  }

  void check(const DiamondBox& b) { requireSet(b.node(), b.particle, "DiamondBox.particle"); }

  // A model the game could not use would be drawn as a plain shape: each file is read once.
  void check(const engine::Animator& a) {
    // An Animator without a model is allowed, unlike a ModelRenderer without one.
    if (a.model.empty()) return;
    // The cache holds successes as well, as an empty text, so a file shared by a whole crowd is
    // read once. Every node that uses a refused file still gets its own issue.
    auto it = modelProblems_.find(a.model);
    if (it == modelProblems_.end()) {
      const engine::ModelResult r = engine::readModelAsset(a.model, engine::personNeeds());
      it = modelProblems_.emplace(a.model, r.error).first;
    }
    if (!it->second.empty()) report(&a.node(), "Animator.model: " + it->second);
  }

  // A model drawn from a file that cannot be read, or a part the file lacks, would leave the
  // node to its plain shapes (or to nothing).
  void check(const engine::ModelRenderer& m) {
    if (m.model.empty()) {
      report(&m.node(), "ModelRenderer.model is not set");
      return;
    }
    // The needs depend on the part, so each pair of path and part has its own entry. The "#" is
    // added even when the part is empty, which keeps these keys apart from the bare paths that the
    // Animator check stores for a different set of needs.
    const std::string key = m.model.path + "#" + m.part;
    auto it = modelProblems_.find(key);
    if (it == modelProblems_.end()) {
      engine::ModelNeeds needs;
      // With no part named, the file only has to be readable; otherwise it must also contain a
      // node of that name.
      if (!m.part.empty()) needs.nodes.push_back(m.part);
      const engine::ModelResult r = engine::readModelAsset(m.model.path, needs);
      it = modelProblems_.emplace(key, r.error).first;
    }
    if (!it->second.empty()) report(&m.node(), "ModelRenderer.model: " + it->second);
    // Infinity would pass a plain "above 0" test, so finiteness is asked for separately.
    if (!std::isfinite(m.scale) || !(m.scale > 0)) report(&m.node(), "ModelRenderer.scale must be a number above 0");
  }

  const engine::Scene& scene_;
  const std::string& file_;
  std::set<const Character*> templates_;
  std::vector<SceneIssue> issues_;
  std::map<std::string, std::string> modelProblems_;  // asset path -> why it is refused, "" when it reads
};

/// Loads and validates one file, printing its issues or why it cannot be loaded; true when clean.
bool validateFile(const std::string& file) {
  // Declared before the scene's block, so the engine exists while the scene is loaded and checked
  // and is still there when the scene goes away.
  engine::Engine edit(engine::EngineOptions{.playing = false});
  std::vector<SceneIssue> issues;
  bool loaded = false;
  {
    // The scene takes the file's name without folder and extension: "scenes/level0.json" becomes
    // "level0".
    engine::Scene scene(std::filesystem::path(file).stem().string(), -1);
    scene.setFile(file);
    try {
      engine::scenefile::loadFile(scene, file);
      loaded = true;
    } catch (const engine::SceneFileError& e) { std::printf("%s\n", e.what()); } catch (const std::exception& e) {
      std::printf("%s: the scene cannot be loaded: %s\n", file.c_str(), e.what());
    }
    // A scene whose loading broke off is not checked: it may be half filled, and its issues would
    // only repeat the load error in other words.
    if (loaded) issues = validateScene(scene, file);
  }
  // Comes after the block above, so the scene is already gone, and before the engine ends. The
  // issues carry their texts with them and can still be printed.
  engine::Objects::emptyGraveyard();
  for (const SceneIssue& i : issues) std::printf("%s: %s: %s\n", i.file.c_str(), i.nodePath.c_str(), i.problem.c_str());
  return loaded && issues.empty();
}

}  // namespace

std::vector<SceneIssue> validateScene(const engine::Scene& scene, const std::string& fileName) {
  return Validator(scene, fileName).run();
}

// Returns 0 when all files pass and 2 when no file is given or at least one has faults. A bad file
// does not stop the others from being checked.
int validateFiles(const std::vector<std::string>& files) {
  if (files.empty()) {
    std::fprintf(stderr, "skyfist validate: no scene file given (usage: skyfist validate FILE...)\n");
    return 2;
  }
  // Every component type the app registers, so that any scene it runs can be checked.
  registerGameComponents();
  demo::registerDemoComponents();
  // Counts files, not issues: a file with ten issues adds one, and so does a file that cannot be
  // loaded.
  int faulty = 0;
  for (const std::string& file : files)
    if (!validateFile(file)) ++faulty;
  // The issues go to stdout and the summary to stderr; flushing first keeps the summary below the
  // issues when both end up in the same place.
  std::fflush(stdout);
  if (faulty > 0) {
    std::fprintf(stderr, "skyfist validate: %d of %zu files have faults\n", faulty, files.size());
    return 2;
  }
  return 0;
}

}  // namespace skyfist
