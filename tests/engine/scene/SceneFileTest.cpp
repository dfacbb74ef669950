// Scene files: a round trip, cloning a template with its inner references remapped, and each
// kind of bad file refused with the file, the place and the reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/device/FileWrite.h"
#include "engine/loop/Engine.h"
#include "engine/records/TextLabel.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

namespace {

// Gives an empty string when the file cannot be opened, since the stream's state is not checked.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// wait has a default, which the second route entry in kScene relies on by leaving it out.
struct Waypoint {
  Vec3 at;
  float wait = 0;
  static void describe(TypeBuilder<Waypoint>& t) { t.field("at", &Waypoint::at).field("wait", &Waypoint::wait); }
};

// pings is not described, so it never reaches a saved file and does not disturb the comparisons of
// whole documents.
struct Patrol : SceneComponent {
  float speed = 1;
  int laps = 0;
  bool loop = false;
  std::string label;
  Rgba tint = Rgba::white();
  Curve ease;
  Ref<SceneNode> target;
  Ref<Patrol> partner;
  std::vector<Waypoint> route;
  AssetPath sound;
  WiredEvent arrived;
  int pings = 0;
  void Ping() { ++pings; }
  static void describe(TypeBuilder<Patrol>& t) {
    t.field("speed", &Patrol::speed)
        .field("laps", &Patrol::laps)
        .field("loop", &Patrol::loop)
        .field("label", &Patrol::label)
        .field("tint", &Patrol::tint)
        .field("ease", &Patrol::ease)
        .field("target", &Patrol::target)
        .field("partner", &Patrol::partner)
        .field("route", &Patrol::route)
        .field("sound", &Patrol::sound)
        .field("arrived", &Patrol::arrived)
        .method("Ping", &Patrol::Ping);
  }
};

// A component whose fields and methods come partly from its bases: one base reached through a
// second base class (so at an offset inside the object) and one a base's own base.
struct Counter {
  virtual ~Counter() = default;
  int count = 0;  // not described: only there to move the next base away from the object's start
};
struct Tally {
  int total = 0;
  void Bump() { ++total; }
  static void describe(TypeBuilder<Tally>& t) { t.field("total", &Tally::total).method("Bump", &Tally::Bump); }
};
// Passing on the base's description is what makes total and Bump known for any type that describes
// itself through Scored.
struct Scored : Tally {
  std::string title;
  static void describe(TypeBuilder<Scored>& t) { t.base<Tally>().field("title", &Scored::title); }
};
// The order of the bases matters: SceneComponent and Counter come before Scored, so the described
// members start at an offset from the component pointer. Using that pointer unadjusted would read
// and write the wrong memory.
struct Scoreboard : SceneComponent, Counter, Scored {
  float scale = 1;
  static void describe(TypeBuilder<Scoreboard>& t) { t.base<Scored>().field("scale", &Scoreboard::scale); }
};

// References 3 and 5 are used before the nodes that define them appear, so loading cannot settle
// them while reading straight through. The tint has no alpha, the second waypoint has no wait, and
// Eyes is inactive.
const char* const kScene = R"({
  "name": "Test",
  "nodes": [
    { "id": 1, "name": "Guard", "tag": "Character", "layer": 11, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "id": 2, "type": "Patrol", "fields": {
          "speed": 2.5, "laps": 3, "loop": true, "label": "north", "tint": [1, 0, 0],
          "ease": [[0, 0, 0, 0], [1, 1, 0, 0]],
          "target": {"ref": 3}, "partner": {"ref": 5},
          "route": [ {"at": [0, 0, 1], "wait": 0.5}, {"at": [4, 0, 1]} ],
          "arrived": [ {"target": {"ref": 5}, "method": "Ping"} ] } } ],
      "children": [ { "id": 3, "name": "Eyes", "active": false } ] },
    { "id": 4, "name": "Other", "components": [ { "id": 5, "type": "Patrol" } ] }
  ]
})";

struct SceneFileTest : ::testing::Test {
  Engine eng;
  // Loading looks component types up by these names, so they must be registered before any
  // document is read.
  void SetUp() override {
    TypeRegistry::add<Patrol>("Patrol");
    TypeRegistry::add<TextLabel>("TextLabel");
    TypeRegistry::add<Scoreboard>("Scoreboard");
  }
  // Passes the same name to parsing and to loading, so a refusal from either step names the file
  // the test expects.
  void loadText(const std::string& text, const char* file = "test.json") {
    scenefile::load(eng.activeScene(), scenefile::parse(text, file), file);
  }
};

}  // namespace

TEST_F(SceneFileTest, LoadsNodesComponentsFieldsAndReferences) {
  loadText(kScene);
  Scene& s = eng.activeScene();
  SceneNode* guard = s.findActive("Guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->tag(), "Character");
  EXPECT_EQ(guard->layer(), 11);
  EXPECT_EQ(guard->position(), (Vec3{1, 2, 3}));
  auto* p = guard->getComponent<Patrol>();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->laps, 3);
  // The file gives three numbers, and the missing alpha becomes 1.
  EXPECT_EQ(p->tint, (Rgba{1, 0, 0, 1}));
  // The keys run from 0 to 1 with flat tangents at both ends, which makes the curve symmetric, so
  // halfway along its value is 0.5.
  EXPECT_FLOAT_EQ(p->ease.evaluate(0.5f), 0.5f);
  EXPECT_EQ(p->target.tryGet(), guard->findChild("Eyes"));
  EXPECT_FALSE(p->target->activeSelf());
  auto* other = s.findActive("Other")->getComponent<Patrol>();
  EXPECT_EQ(p->partner.tryGet(), other);
  ASSERT_EQ(p->route.size(), 2u);
  EXPECT_FLOAT_EQ(p->route[0].wait, 0.5f);
  // The wire names component 5, which belongs to the other root node, so the ping shows up there
  // and not on the guard.
  p->arrived.invoke();
  EXPECT_EQ(other->pings, 1);
}

TEST_F(SceneFileTest, FieldsAndMethodsOfBaseClassesReachTheirPartOfTheObject) {
  loadText(R"({"name": "Board", "nodes": [ { "id": 1, "name": "Board", "components": [
      { "id": 2, "type": "Scoreboard", "fields": { "total": 4, "title": "north", "scale": 2 } } ] } ]})");
  SceneNode& node = *eng.activeScene().findActive("Board");
  auto* board = node.getComponent<Scoreboard>();
  ASSERT_NE(board, nullptr);
  // Guards the test itself: if the base sat at the object's start, a missing pointer adjustment
  // would go unnoticed and the checks below would prove nothing.
  ASSERT_NE(static_cast<void*>(static_cast<Tally*>(board)), static_cast<void*>(board)) << "the fixture needs a base at an offset";
  EXPECT_EQ(board->total, 4);
  EXPECT_EQ(board->title, "north");
  EXPECT_FLOAT_EQ(board->scale, 2);
  EXPECT_EQ(board->count, 0) << "the undescribed base is left alone";

  const TypeInfo* type = TypeRegistry::of(*board);
  ASSERT_NE(type, nullptr);
  // The method belongs to a base at an offset, so the component pointer goes through fromComponent
  // first. Bump then turns the loaded total of 4 into 5.
  type->findMethod("Bump")->call(type->fromComponent(board));
  EXPECT_EQ(board->total, 5);

  // Cloned after Bump, so a total of 5 shows that the copy takes the live value and not the 4 from
  // the file.
  auto* copy = scenefile::instantiate(node, nullptr).getComponent<Scoreboard>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->total, 5);
  EXPECT_EQ(copy->title, "north");
  const Json saved = scenefile::save(eng.activeScene());
  // Compares the whole fields object, so the undescribed count must be absent as well as the
  // described members present.
  EXPECT_EQ(saved["nodes"][0]["components"][0]["fields"], (Json{{"total", 5}, {"title", "north"}, {"scale", 2.0}}));
}

TEST_F(SceneFileTest, SaveThenLoadGivesTheSameDocument) {
  loadText(kScene);
  Json first = scenefile::save(eng.activeScene());
  Engine other;
  // Loads into a second engine, so nothing left from the first scene can make the two documents
  // agree.
  scenefile::load(other.activeScene(), first, "saved.json");
  EXPECT_EQ(scenefile::save(other.activeScene()), first);
}

// Floats in a saved file are written in their shortest exact decimal, by the engine's own
// writer: never the 17 digits a general double formatter gives for some of them.
TEST_F(SceneFileTest, FloatsAreWrittenInTheirShortestDecimal) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("skyfist-scene-floats-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The cases include the largest finite float, a small negative exponent, and 3.0, which must
  // keep its decimal point so that it still reads as a floating-point number.
  const std::pair<float, const char*> cases[] = {
      {5.902958e+20f, "5.902958e+20"},   {0.1f, "0.1"}, {2.5f, "2.5"}, {3.0f, "3.0"}, {-1e-07f, "-1e-07"},
      {3.4028235e+38f, "3.4028235e+38"},
  };
  for (const auto& [value, text] : cases) {
    Engine scratch;
    SceneNode& node = scratch.activeScene().createNode("a");
    node.addComponent<Patrol>().speed = value;
    scenefile::saveFile(scratch.activeScene(), dir / "floats.json");
    const std::string saved = readAll(dir / "floats.json");
    // The comma in the searched text marks the end of the number: 0.1 written as 0.10000000149
    // would contain the digits 0.1 but not be followed by a comma there. This needs another field
    // to follow speed in the file.
    EXPECT_NE(saved.find(std::string("\"speed\": ") + text + ","), std::string::npos) << text << " in\n" << saved;
    Engine back;
    scenefile::loadFile(back.activeScene(), dir / "floats.json");
    // Compared exactly, with no tolerance, because the shortest decimal must still read back as
    // the very same float.
    EXPECT_EQ(back.activeScene().findActive("a")->getComponent<Patrol>()->speed, value) << text;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(SceneFileTest, ANonFiniteFieldIsRefusedAndTheOldFileStays) {
  loadText(kScene);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("skyfist-nonfinite-" + std::to_string(::getpid()) + ".json");
  scenefile::saveFile(eng.activeScene(), file);
  const Json before = scenefile::parse(readAll(file), file.string());
  // The bad value sits in the last waypoint, so a writer that went straight to the target file
  // would already have overwritten most of it before noticing.
  eng.activeScene().findActive("Guard")->getComponent<Patrol>()->route[1].wait = std::nanf("");
  try {
    scenefile::saveFile(eng.activeScene(), file);
    ADD_FAILURE() << "saved";
  } catch (const SceneFileError& e) {
    EXPECT_EQ(e.file(), file.string());
    // While saving there is no input document to point into, so the place is built from node,
    // component and field names instead of a path such as /nodes/0.
    EXPECT_EQ(e.place(), "Guard/Patrol/route/1/wait");
  }
  // The refused save must leave the file with the content of the first save, neither emptied nor
  // half written.
  EXPECT_EQ(scenefile::parse(readAll(file), file.string()), before);
  std::filesystem::remove(file);
}

TEST_F(SceneFileTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
  loadText(kScene);
  Scene& s = eng.activeScene();
  SceneNode& guard = *s.findActive("Guard");
  auto* outside = s.findActive("Other")->getComponent<Patrol>();
  auto& holder = s.createNode("Holder");
  // The copy goes under Holder, apart from the original, so a reference that wrongly kept pointing
  // at the guard's own child differs from one that points into the copy.
  SceneNode& copy = scenefile::instantiate(guard, &holder);
  auto* p = copy.getComponent<Patrol>();
  ASSERT_NE(p, nullptr);
  EXPECT_NE(&copy, &guard);
  EXPECT_EQ(copy.parent(), &holder);
  EXPECT_EQ(p->target.tryGet(), copy.findChild("Eyes")) << "inner reference points into the copy";
  EXPECT_EQ(p->partner.tryGet(), outside) << "outer reference is kept";
  EXPECT_EQ(p->route.size(), 2u);
  EXPECT_EQ(copy.localPosition(), guard.localPosition());
  EXPECT_TRUE(copy.activeSelf());
}

TEST_F(SceneFileTest, BadFilesAreRefusedWithFilePlaceAndReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* place;
    const char* reason;
  };
  // Each place is exact enough to find the fault. In the first case the two commas are characters
  // 25 and 26, and the second is the one refused. In the NUL case the document takes 13
  // characters, so the NUL is column 14; it is added to a std::string because a plain literal
  // would end there.
  const Case cases[] = {
      {"syntax error", "{\"nodes\": [ {\"name\": \"a\",, } ]}", "line 1, column 26", "syntax error"},
      {"unknown component", R"({"nodes": [{"name": "a", "components": [{"type": "Nope"}]}]})",
       "/nodes/0/components/0/type", "unknown component type \"Nope\""},
      {"wrong field type",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"speed": "fast"}}]}]})",
       "/nodes/0/components/0/fields/speed", "expected a number"},
      {"unknown field", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"sped": 1}}]}]})",
       "/nodes/0/components/0/fields/sped", "unknown field"},
      {"dangling reference",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"target": {"ref": 99}}}]}]})",
       "/nodes/0/components/0/fields/target", "no node or component has the id 99"},
      {"reference of the wrong type",
       R"({"nodes": [{"id": 1, "name": "a", "components": [{"type": "Patrol", "fields": {"partner": {"ref": 1}}}]}]})",
       "/nodes/0/components/0/fields/partner", "expected a Patrol"},
      {"path outside the assets",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"sound": "../../etc/passwd"}}]}]})",
       "/nodes/0/components/0/fields/sound", "refused"},
      {"absolute path",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"sound": "/etc/passwd"}}]}]})",
       "/nodes/0/components/0/fields/sound", "refused"},
      {"layer out of range", R"({"nodes": [{"name": "a", "layer": 40}]})", "/nodes/0/layer", "0..31"},
      {"event method missing",
       R"({"nodes": [{"name": "a", "components": [{"id": 2, "type": "Patrol", "fields": {"arrived": [{"target": {"ref": 2}, "method": "Fly"}]}}]}]})",
       "/nodes/0/components/0/fields/arrived/0/method", "no method \"Fly\""},
      // Finite as doubles, infinite as the floats they are stored in.
      {"position beyond the float range", R"({"nodes": [{"name": "a", "position": [1e39, 0, 0]}]})",
       "/nodes/0/position", "not a finite float"},
      {"field beyond the float range",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"speed": -1e39}}]}]})",
       "/nodes/0/components/0/fields/speed", "not a finite float"},
      {"curve key beyond the float range",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"ease": [[0, 0], [1, 1e39]]}}]}]})",
       "/nodes/0/components/0/fields/ease/1", "not a finite float"},
      // The general parser ends the text at a NUL byte: refused, whatever follows.
      {"a NUL byte and junk", std::string(R"({"nodes": []})") + '\0' + "junk", "line 1, column 14", "a NUL byte"},
      {"text after the document", R"({"nodes": []}garbage)", "line 1", "syntax error"},
      // Integers at 2^63 and above are themselves, never wrapped to negative values.
      {"layer of 2^64 - 1", R"({"nodes": [{"name": "a", "layer": 18446744073709551615}]})", "/nodes/0/layer",
       "18446744073709551615 is out of range"},
      {"layer of 2^64", R"({"nodes": [{"name": "a", "layer": 18446744073709551616}]})", "/nodes/0/layer",
       "expected an integer"},
      {"frame rate of 2^64 - 1", R"({"settings": {"targetFrameRate": 18446744073709551615}, "nodes": []})",
       "/settings/targetFrameRate", "18446744073709551615 is out of range"},
      {"integer field of 2^63",
       R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"laps": 9223372036854775808}}]}]})",
       "/nodes/0/components/0/fields/laps", "9223372036854775808 is out of range"},
      // Enumerations take their own values only.
      {"enumeration above its range",
       R"({"nodes": [{"name": "a", "components": [{"type": "TextLabel", "fields": {"alignment": 9}}]}]})",
       "/nodes/0/components/0/fields/alignment", "outside the enumeration's 0..8"},
      {"enumeration below its range",
       R"({"nodes": [{"name": "a", "components": [{"type": "TextLabel", "fields": {"alignment": -1}}]}]})",
       "/nodes/0/components/0/fields/alignment", "outside the enumeration's 0..8"},
      {"enumeration of 2^64 - 1",
       R"({"nodes": [{"name": "a", "components": [{"type": "TextLabel", "fields": {"alignment": 18446744073709551615}}]}]})",
       "/nodes/0/components/0/fields/alignment", "outside the enumeration's 0..8"},
  };
  for (const Case& c : cases) {
    try {
      loadText(c.text, "levels/bad.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.file(), "levels/bad.json") << c.name;
      // Place and reason are matched as parts of the text, so the cases need only give the piece
      // that matters and the messages may say more around it.
      EXPECT_NE(e.place().find(c.place), std::string::npos) << c.name << ": place " << e.place();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.name << ": reason " << e.reason();
    }
    // Checked after each case because they all load into the same scene: a leftover node would
    // also spoil the cases that follow.
    EXPECT_EQ(eng.activeScene().rootCount(), 0) << c.name << ": nothing of a refused file stays";
  }
}

TEST_F(SceneFileTest, DeeplyNestedDocumentsAreRefusedWithoutExhaustingTheStack) {
  // Far beyond the limit, so a reader that called itself once per level before checking the depth
  // would be likely to run out of stack.
  constexpr int kDeep = 100000;
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  // The nodes case adds two levels a turn, an object and its children array. The unclosed case has
  // brackets inside a string, which are text and not nesting, and it never closes, so the depth
  // must be noticed on the way in.
  const Case cases[] = {
      {"arrays", repeat("[", kDeep) + repeat("]", kDeep)},
      {"a field value", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"speed": )" +
                            repeat("[", kDeep) + repeat("]", kDeep) + "}}]}]}"},
      {"nodes", R"({"nodes": [)" + repeat(R"({"name": "n", "children": [)", kDeep) + repeat("]}", kDeep) + "]}"},
      {"unclosed", R"({"s": "[[[", "x": )" + repeat("{\"k\": ", kDeep)},
  };
  for (const Case& c : cases) {
    try {
      loadText(c.text, "deep.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.file(), "deep.json") << c.name;
      EXPECT_NE(e.reason().find("nested deeper than 256"), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // Up to the limit a document reads as before.
  EXPECT_NO_THROW(scenefile::parse(repeat("[", scenefile::kMaxDepth) + repeat("]", scenefile::kMaxDepth), "ok.json"));

  // A document built in code skips the text checks: deep nodes are refused by the loader, and a
  // deep value of the wrong type is shown cut short.
  Json deepNodes = Json::object({{"name", "leaf"}});
  Json deepValue = 1;
  // Builds both documents from the inside out, wrapping what exists so far in one more level each
  // turn. Moving matters: a copy would walk the whole depth again on every turn, and recursively.
  for (int i = 0; i < kDeep; ++i) {
    Json node = Json::object({{"name", "n"}, {"children", Json::array()}});
    node["children"].push_back(std::move(deepNodes));
    deepNodes = std::move(node);
    Json wrap = Json::array();
    wrap.push_back(std::move(deepValue));
    deepValue = std::move(wrap);
  }
  Json doc = {{"nodes", Json::array()}};
  // Added by move, since putting the nodes in an initializer list would copy the whole deep tree.
  doc["nodes"].push_back(std::move(deepNodes));
  try {
    scenefile::load(eng.activeScene(), doc, "built.json");
    ADD_FAILURE() << "deep nodes accepted";
  } catch (const SceneFileError& e) {
    // This limit counts nodes, not JSON levels. Each node nests an object and an array, so 128
    // nodes come to about 256 levels of text.
    EXPECT_NE(e.reason().find("nested deeper than 128"), std::string::npos) << e.what();
  }
  EXPECT_EQ(eng.activeScene().rootCount(), 0);
  Json withValue = Json::parse(R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {}}]}]})");
  // The deep value is moved into a small valid document, so the only thing wrong with it is the
  // type of this one field.
  withValue["nodes"][0]["components"][0]["fields"]["speed"] = std::move(deepValue);
  try {
    scenefile::load(eng.activeScene(), withValue, "built.json");
    ADD_FAILURE() << "deep value accepted";
  } catch (const SceneFileError& e) {
    EXPECT_NE(e.reason().find("expected a number, got [[[["), std::string::npos) << e.what();
    // The value has 100000 opening brackets, so a short message proves that it was cut and not
    // written out in full.
    EXPECT_LT(e.reason().size(), 200u);
  }
}

TEST_F(SceneFileTest, SavingReplacesAPlantedTemporaryLinkInsteadOfWritingThroughIt) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("skyfist-scene-save-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "outside.txt") << "keep"; }
  // The link waits at the very name that saving uses for its temporary file. Opening that name and
  // following the link would overwrite outside.txt.
  std::filesystem::create_symlink(dir / "outside.txt", files::temporaryFor(dir / "level.json"));
  loadText(kScene);
  scenefile::saveFile(eng.activeScene(), dir / "level.json");
  std::ifstream in(dir / "outside.txt");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "keep");
  // symlink_status looks at the link itself. A plain exists would follow it, and could not tell a
  // leftover link from the file it points to.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(files::temporaryFor(dir / "level.json"))));
  Engine other;
  scenefile::loadFile(other.activeScene(), dir / "level.json");
  // Shows that the save really happened, as the checks above would also hold if nothing had been
  // written.
  EXPECT_NE(other.activeScene().findActive("Guard"), nullptr);
  std::filesystem::remove_all(dir);
}

// Save as onto a name that is a folder: refused, the folder as it was, and no copy of the scene
// left beside it.
TEST_F(SceneFileTest, SavingOntoAFolderIsRefusedAndLeavesNothingBehind) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("skyfist-scene-saveas-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The folder holds another folder, so it is not empty and cannot be silently replaced without
  // losing something.
  std::filesystem::create_directories(dir / "level.json" / "inside");
  loadText(kScene);
  EXPECT_THROW(scenefile::saveFile(eng.activeScene(), dir / "level.json"), std::runtime_error);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Only the folder itself may be listed: a temporary file left after the failed save would appear
  // as a second name.
  EXPECT_EQ(names, std::vector<std::string>{"level.json"});
  EXPECT_TRUE(std::filesystem::is_directory(dir / "level.json" / "inside"));
  std::filesystem::remove_all(dir);
}

// The value shown in a refusal is cut to its first bytes, which may split a character: the
// refusal is still a SceneFileError, never the JSON library's complaint about broken UTF-8.
TEST_F(SceneFileTest, AShownValueCutInsideACharacterIsStillARefusal) {
  // The opening quote and 59 letters fill 60 bytes, and each accented character takes two bytes in
  // UTF-8. A cut after 61 or 63 bytes therefore falls inside a character. A bare string is no
  // scene document, so it is refused and its value shown.
  const std::string text = "\"" + std::string(59, 'a') + "\u00e9\u00e9 and more\"";
  try {
    loadText(text, "levels/bad.json");
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& e) { EXPECT_NE(e.reason().find("got \"aaaa"), std::string::npos) << e.reason(); }
}

// A NUL inside a member name ("\u0000" is valid JSON) is shown escaped: the message is whole.
TEST_F(SceneFileTest, AMemberNameWithANulIsNamedWhole) {
  try {
    // The raw string hands the escape to the parser as written, and the parser turns it into a
    // real NUL inside the name.
    loadText(R"({"nodes": [{"name": "a", "na\u0000me": 1}]})", "levels/bad.json");
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& e) {
    const std::string what = e.what();
    // what() returns a C string, which a raw NUL would end early. The doubled backslashes here
    // stand for one, so the message must show the escape twice: in the place and in the reason.
    EXPECT_EQ(what, "levels/bad.json: /nodes/0/na\\u0000me: unknown member \"na\\u0000me\"");
  }
}

// What is no scene file is refused naming the file, before any of it is read: nothing blocks on
// a FIFO, nothing reads a device or a huge file.
TEST_F(SceneFileTest, FilesThatAreNoSceneFileAreRefusedBeforeTheyAreRead) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("skyfist-scene-kinds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a loader
  // that opened it first would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // Reached through a link, so the check has to look at what the link leads to. Reading the device
  // would never come to an end.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  { std::ofstream(dir / "large.json") << "{}"; }
  // One byte over the limit, the smallest size that must be refused. 64 MiB is 64 * 1024 * 1024 =
  // 67108864 bytes.
  std::filesystem::resize_file(dir / "large.json", scenefile::kMaxSceneBytes + 1);  // sparse: costs no disk
  std::filesystem::create_directories(dir / "folder.json");
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.json", "is a FIFO, not a regular file"},
      {"zero.json", "is a character device, not a regular file"},
      {"large.json", "above the limit of 64 MiB (67108864 bytes) for a scene file"},
      {"folder.json", "is a folder, not a regular file"},
  };
  for (const auto& [name, reason] : cases) {
    try {
      scenefile::loadFile(eng.activeScene(), dir / name);
      ADD_FAILURE() << name << ": accepted";
    } catch (const SceneFileError& e) {
      // The name reported is the path as it was passed in, not the target of the link.
      EXPECT_EQ(e.file(), (dir / name).string());
      EXPECT_NE(e.reason().find(reason), std::string::npos) << name << ": " << e.reason();
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(SceneFileTest, AMissingFileIsRefusedByName) {
  // With no file there is nothing to parse, yet the failure must still be a SceneFileError that
  // carries the path.
  try {
    scenefile::loadFile(eng.activeScene(), "/no/such/level.json");
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& e) { EXPECT_EQ(e.file(), "/no/such/level.json"); }
}

TEST(SceneFileParse, TheQuickReaderAgreesWithTheGeneralParser) {
  // Documents the quick path takes and those it hands over: the result (or the refusal) must be
  // the general parser's, value type for value type.
  const char* const docs[] = {
      R"({"a": 1, "b": [1, 2.5, -3e2, true, false, null], "c": {"d": "text"}})",
      R"([0.1, 1e-7, 123456789012, -0.0, 3.4028234663852886e38])",
      R"({"esc": "tab\tquote\"back\\slash", "u": "\u00e9"})",
      R"({"dup": 1, "dup": 2})",
      R"({"deep": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]})",
      "{\"utf8\": \"caf\xc3\xa9\"}",
      R"({"big": 18446744073709551616, "neg": -9223372036854775809})",
      "  {\n \"spaced\" :\t[ 1 , 2 ]\n}\n",
      "{\"bad\": [1, 2,]}",
      "{\"bad\": tru}",
      "[1 2]",
      "",
  };
  // The general parser runs first and sets the expectation, so the list needs no written results.
  // A new document can be added without stating whether it is valid.
  for (const char* d : docs) {
    std::string text = d;
    Json expected;
    bool generalOk = true;
    try {
      expected = Json::parse(text);
    } catch (const Json::exception&) { generalOk = false; }
    try {
      Json got = scenefile::parse(text, "doc.json");
      // Reaching this line means the scene parser accepted the text, which is right only if the
      // general parser did too. The handler below checks the opposite case.
      EXPECT_TRUE(generalOk) << text;
      EXPECT_EQ(got, expected) << text;
      // Equality treats 1 and 1.0 as the same number, and 0.0 and -0.0 as well. The written form
      // tells them apart, so this line catches a wrong value type that the line before lets
      // through.
      EXPECT_EQ(got.dump(), expected.dump()) << text;
    } catch (const SceneFileError& e) {
      EXPECT_FALSE(generalOk) << text << ": " << e.what();
      EXPECT_EQ(e.file(), "doc.json");
    }
  }
}

TEST(SceneFileParse, ANumberTooLargeIsRefusedAsABadFile) {
  // The syntax is valid but the value is above the largest double, about 1.8e308. The failure must
  // arrive as a SceneFileError, as callers would miss the JSON library's own exception.
  EXPECT_THROW(scenefile::parse(R"({"x": 1e400})", "huge.json"), SceneFileError);
}
