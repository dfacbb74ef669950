// Cloning a template copies it directly through the field declarations: the copy must be the one
// the scene-file text gives (written to JSON and read back), down to the saved file's bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/loop/Engine.h"
#include "engine/records/MeshRenderer.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

namespace {

// The values leave a gap at 1, so a copy that went by position instead of by stored value would
// turn Run into another number.
enum class Gait { Walk = 0, Run = 2 };

// A described struct that lives inside a vector and holds a reference, so cloning has to follow
// references into list elements and not just into a component's own fields.
struct Stop {
  Vec3 at;
  Ref<SceneNode> mark;
  static void describe(TypeBuilder<Stop>& t) { t.field("at", &Stop::at).field("mark", &Stop::mark); }
};

// Every field is described except pings and validated. Those two are counters for the tests, so a
// clone begins with them at 0 whatever the template's counts are.
struct CloneProbe : SceneComponent {
  float speed = 1;
  double precise = 0;
  int laps = 0;
  std::uint8_t small = 0;
  bool loop = false;
  Gait gait = Gait::Walk;
  std::string label;
  Rgba tint = Rgba::white();
  Rgba8 flag{};
  Vec2 size;
  Vec4 extra;
  Quat turn = Quat::identity();
  Curve ease;
  AssetPath sound;
  Ref<SceneNode> inner, outer, gone;
  Ref<CloneProbe> partner;
  std::vector<Stop> stops;
  std::vector<Ref<SceneNode>> nodes;
  WiredEvent arrived;
  int pings = 0;
  int validated = 0;
  void Ping() { ++pings; }
  // Counts the calls made while a clone is built; the reference test expects exactly one for each
  // copy.
  void onValidate() override { ++validated; }
  static void describe(TypeBuilder<CloneProbe>& t) {
    t.field("speed", &CloneProbe::speed)
        .field("precise", &CloneProbe::precise)
        .field("laps", &CloneProbe::laps)
        .field("small", &CloneProbe::small)
        .field("loop", &CloneProbe::loop)
        .field("gait", &CloneProbe::gait)
        .field("label", &CloneProbe::label)
        .field("tint", &CloneProbe::tint)
        .field("flag", &CloneProbe::flag)
        .field("size", &CloneProbe::size)
        .field("extra", &CloneProbe::extra)
        .field("turn", &CloneProbe::turn)
        .field("ease", &CloneProbe::ease)
        .field("sound", &CloneProbe::sound)
        .field("inner", &CloneProbe::inner)
        .field("outer", &CloneProbe::outer)
        .field("gone", &CloneProbe::gone)
        .field("partner", &CloneProbe::partner)
        .field("stops", &CloneProbe::stops)
        .field("nodes", &CloneProbe::nodes)
        .field("arrived", &CloneProbe::arrived)
        .method("Ping", &CloneProbe::Ping);
  }
};

// A component no scene file knows: both clones leave it out.
struct Unlisted : SceneComponent {};

// The pointers lead into the scene of the Engine passed to buildTemplate, so they are valid only
// while that Engine lives.
struct Fixture {
  SceneNode* original = nullptr;
  SceneNode* holder = nullptr;
  SceneNode* other = nullptr;
  std::shared_ptr<Material> material;
};

// A template with every kind of field, references into and out of it, a shared material, a
// disabled component, an inactive child and an odd rotation.
Fixture buildTemplate(Scene& scene) {
  Fixture f;
  f.other = &scene.createNode("Other");
  auto& outerProbe = f.other->addComponent<CloneProbe>();
  // Exists only so that probe.gone can point at it. It has to live until that reference is set and
  // be destroyed before any clone is made.
  SceneNode& doomed = scene.createNode("Doomed");
  SceneNode& t = scene.createNode("Template");
  t.setTag("Character");
  t.setLayer(9);
  t.setLocalPosition({1.25f, -2.5f, 3.1f});
  t.setLocalRotation(Quat::fromEuler({10, 77.7f, -3}));
  t.setLocalScale({0.3f, 0.3f, 0.7f});
  SceneNode& eyes = scene.createNode("Eyes", &t);
  eyes.setActive(false);
  SceneNode& hand = scene.createNode("Hand", &t);
  hand.setLocalPosition({0.1f, 0.2f, 0.3f});
  auto& probe = t.addComponent<CloneProbe>();
  auto& handProbe = hand.addComponent<CloneProbe>();
  handProbe.setEnabled(false);
  hand.addComponent<Unlisted>();
  probe.speed = 0.86f;
  // One third has no short decimal, so a copy that passed through float on its way would come out
  // different.
  probe.precise = 1.0 / 3;
  probe.laps = -7;
  // Above 127, so reading the byte as signed would give a negative number.
  probe.small = 200;
  probe.loop = true;
  probe.gait = Gait::Run;
  probe.label = "a label longer than the short-string buffer";
  probe.tint = {0.1f, 0.2f, 0.3f, 0.4f};
  probe.flag = {1, 2, 3, 4};
  probe.size = {5, 6};
  probe.extra = {1, 2, 3, 4};
  probe.turn = Quat{0.1f, 0.2f, 0.3f, 0.9f};  // not unit length: both clones normalise it
  probe.ease = Curve({{0, 0, 0, 0}, {0.5f, 2, 1, -1}, {1, 1, 0, 0}});
  probe.inner = eyes;
  probe.outer = *f.other;
  probe.gone = doomed;
  probe.partner = handProbe;
  // One mark points into the template and the other outside it. In a copy the first must move to
  // the copy's Hand and the second must stay on Other.
  probe.stops = {{{1, 0, 0}, Ref<SceneNode>(hand)}, {{2, 0, 0}, Ref<SceneNode>(*f.other)}};
  probe.nodes = {Ref<SceneNode>(eyes), Ref<SceneNode>(*f.other)};
  // This wire stays inside the template, the next one leaves it. Invoking the copy's event must
  // therefore ping the copy's Hand and the same outer probe as before.
  probe.arrived.wire(handProbe, "Ping");
  probe.arrived.wire(outerProbe, "Ping");
  // Closes a loop with probe.partner. Whichever of the two components is filled first refers to
  // one that comes later, so both copies must exist before the references can be settled.
  handProbe.partner = probe;
  auto& renderer = t.addComponent<MeshRenderer>();
  f.material = Material::create();
  renderer.setSharedMaterial(f.material);
  Objects::destroyImmediate(doomed);
  f.original = &t;
  f.holder = &scene.createNode("Holder");
  return f;
}

// Goes through a real file because the byte comparison is about what saving writes. The process id
// in the name keeps test processes that run side by side from sharing a file.
std::string savedText(const Scene& scene) {
  const auto file = std::filesystem::temp_directory_path() / ("skyfist-clone-" + std::to_string(::getpid()) + ".json");
  scenefile::saveFile(scene, file);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  return text.str();
}

using CloneFunction = SceneNode& (*)(const SceneNode&, SceneNode*, bool);

struct CloneTest : ::testing::Test {
  // Cloning through text finds component types by name, so they must be registered before a
  // template is cloned. Unlisted is deliberately left out here.
  void SetUp() override {
    registerEngineComponents();
    TypeRegistry::add<CloneProbe>("CloneProbe");
  }
  // The scene file written after cloning the template with `clone`, in a fresh engine.
  static std::string savedAfterClone(CloneFunction clone) {
    // Each call builds its own engine and template. If both clones went into one scene, the second
    // file would also hold the first copy and the texts could not match.
    Engine eng;
    Fixture f = buildTemplate(eng.activeScene());
    clone(*f.original, f.holder, false);
    return savedText(eng.activeScene());
  }
};

// Gives the direct clone the CloneFunction signature, so the tests can run both ways of cloning
// through the same code.
SceneNode& directClone(const SceneNode& o, SceneNode* p, bool w) { return scenefile::instantiate(o, p, w); }

}  // namespace

TEST_F(CloneTest, TheSavedFileAfterADirectCloneIsTheTextClonesByteForByte) {
  const std::string direct = savedAfterClone(directClone);
  const std::string text = savedAfterClone(scenefile::instantiateThroughText);
  // Two empty or failed saves would also be equal, so this first proves that the text holds the
  // scene.
  EXPECT_NE(direct.find("Holder"), std::string::npos);
  EXPECT_EQ(direct, text);
}

TEST_F(CloneTest, ReferencesPointIntoTheCopyOrStayOutsideAndMaterialsAreShared) {
  Engine eng;
  Fixture f = buildTemplate(eng.activeScene());
  // Both clones are made in the same scene, one after the other, so whatever they share outside
  // the template adds up across the two turns.
  for (CloneFunction clone : {CloneFunction(directClone), CloneFunction(scenefile::instantiateThroughText)}) {
    SceneNode& copy = clone(*f.original, f.holder, false);
    SceneNode* eyes = copy.findChild("Eyes");
    SceneNode* hand = copy.findChild("Hand");
    ASSERT_TRUE(eyes && hand);
    auto* probe = copy.getComponent<CloneProbe>();
    auto* handProbe = hand->getComponent<CloneProbe>();
    ASSERT_TRUE(probe && handProbe);
    EXPECT_EQ(probe->inner.tryGet(), eyes);
    EXPECT_EQ(probe->outer.tryGet(), f.other);
    EXPECT_FALSE(probe->gone) << "a destroyed object is not brought back";
    EXPECT_EQ(probe->partner.tryGet(), handProbe);
    EXPECT_EQ(handProbe->partner.tryGet(), probe);
    EXPECT_FALSE(handProbe->enabled());
    EXPECT_EQ(hand->getComponent<Unlisted>(), nullptr);
    EXPECT_EQ(probe->stops[0].mark.tryGet(), hand);
    EXPECT_EQ(probe->stops[1].mark.tryGet(), f.other);
    EXPECT_EQ(probe->nodes[0].tryGet(), eyes);
    EXPECT_EQ(probe->validated, 1);
    EXPECT_EQ(copy.getComponent<MeshRenderer>()->sharedMaterial(), f.material);
    EXPECT_FALSE(eyes->activeSelf());
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_EQ(copy.parent(), f.holder);
    EXPECT_EQ(copy.localRotation(), f.original->localRotation());
    probe->arrived.invoke();
    EXPECT_EQ(handProbe->pings, 1) << "the wire into the template reaches the copy";
    // The outer probe is shared by both copies: the direct clone's event brings its count to 1,
    // the text clone's event then brings it to 2. The comparison adds that 1 on the second turn.
    EXPECT_EQ(f.other->getComponent<CloneProbe>()->pings, 1 + (clone == scenefile::instantiateThroughText));
  }
}

TEST_F(CloneTest, APartTheTextWouldRefuseIsRefusedTheSameWay) {
  Engine eng;
  Fixture f = buildTemplate(eng.activeScene());
  const int before = eng.activeScene().nodeCount();
  // JSON has no number for NaN, so the text route must refuse it. It sits in the second list
  // element, so the message also has to name a nested place.
  f.original->getComponent<CloneProbe>()->stops[1].at.y = std::nanf("");
  std::string viaText, direct;
  try {
    scenefile::instantiateThroughText(*f.original, f.holder, false);
  } catch (const SceneFileError& e) { viaText = e.what(); }
  try {
    scenefile::instantiate(*f.original, f.holder, false);
  } catch (const SceneFileError& e) { direct = e.what(); }
  // Without this check the test would pass when neither call threw, since both messages would
  // still be empty.
  EXPECT_NE(viaText, "");
  EXPECT_EQ(direct, viaText);
  EXPECT_EQ(eng.activeScene().nodeCount(), before) << "nothing of a refused clone stays";
}

TEST_F(CloneTest, ACopyPlacedInsideItsOwnOriginalCopiesTheOriginalAsItWas) {
  Engine eng;
  Fixture f = buildTemplate(eng.activeScene());
  SceneNode* hand = f.original->findChild("Hand");
  // The new parent is itself part of what is being copied. A clone that read the children while
  // adding to them would meet its own copy under Hand.
  SceneNode& copy = scenefile::instantiate(*f.original, hand);
  EXPECT_EQ(copy.parent(), hand);
  EXPECT_EQ(copy.childCount(), 2) << "the copy holds the original's children, not itself";
}
