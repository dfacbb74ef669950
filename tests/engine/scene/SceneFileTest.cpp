// Scene files: a round trip, cloning a template with its inner references remapped, and each
// kind of bad file refused with the file, the place and the reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/loop/Engine.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

namespace {

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Waypoint {
  Vec3 at;
  float wait = 0;
  static void describe(TypeBuilder<Waypoint>& t) { t.field("at", &Waypoint::at).field("wait", &Waypoint::wait); }
};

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
    t.field("speed", &Patrol::speed).field("laps", &Patrol::laps).field("loop", &Patrol::loop)
        .field("label", &Patrol::label).field("tint", &Patrol::tint).field("ease", &Patrol::ease)
        .field("target", &Patrol::target).field("partner", &Patrol::partner).field("route", &Patrol::route)
        .field("sound", &Patrol::sound).field("arrived", &Patrol::arrived).method("Ping", &Patrol::Ping);
  }
};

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
  void SetUp() override { TypeRegistry::add<Patrol>("Patrol"); }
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
  EXPECT_EQ(p->tint, (Rgba{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(p->ease.evaluate(0.5f), 0.5f);
  EXPECT_EQ(p->target.tryGet(), guard->findChild("Eyes"));
  EXPECT_FALSE(p->target->activeSelf());
  auto* other = s.findActive("Other")->getComponent<Patrol>();
  EXPECT_EQ(p->partner.tryGet(), other);
  ASSERT_EQ(p->route.size(), 2u);
  EXPECT_FLOAT_EQ(p->route[0].wait, 0.5f);
  p->arrived.invoke();
  EXPECT_EQ(other->pings, 1);
}

TEST_F(SceneFileTest, SaveThenLoadGivesTheSameDocument) {
  loadText(kScene);
  Json first = scenefile::save(eng.activeScene());
  Engine other;
  scenefile::load(other.activeScene(), first, "saved.json");
  EXPECT_EQ(scenefile::save(other.activeScene()), first);
}

TEST_F(SceneFileTest, ANonFiniteFieldIsRefusedAndTheOldFileStays) {
  loadText(kScene);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("skyfist-nonfinite-" + std::to_string(::getpid()) + ".json");
  scenefile::saveFile(eng.activeScene(), file);
  const Json before = scenefile::parse(readAll(file), file.string());
  eng.activeScene().findActive("Guard")->getComponent<Patrol>()->route[1].wait = std::nanf("");
  try {
    scenefile::saveFile(eng.activeScene(), file);
    ADD_FAILURE() << "saved";
  } catch (const SceneFileError& e) {
    EXPECT_EQ(e.file(), file.string());
    EXPECT_EQ(e.place(), "Guard/Patrol/route/1/wait");
  }
  EXPECT_EQ(scenefile::parse(readAll(file), file.string()), before);
  std::filesystem::remove(file);
}

TEST_F(SceneFileTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
  loadText(kScene);
  Scene& s = eng.activeScene();
  SceneNode& guard = *s.findActive("Guard");
  auto* outside = s.findActive("Other")->getComponent<Patrol>();
  auto& holder = s.createNode("Holder");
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
  const Case cases[] = {
      {"syntax error", "{\"nodes\": [ {\"name\": \"a\",, } ]}", "line 1, column 26", "syntax error"},
      {"unknown component", R"({"nodes": [{"name": "a", "components": [{"type": "Nope"}]}]})", "/nodes/0/components/0/type",
       "unknown component type \"Nope\""},
      {"wrong field type", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"speed": "fast"}}]}]})",
       "/nodes/0/components/0/fields/speed", "expected a number"},
      {"unknown field", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"sped": 1}}]}]})",
       "/nodes/0/components/0/fields/sped", "unknown field"},
      {"dangling reference", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"target": {"ref": 99}}}]}]})",
       "/nodes/0/components/0/fields/target", "no node or component has the id 99"},
      {"reference of the wrong type", R"({"nodes": [{"id": 1, "name": "a", "components": [{"type": "Patrol", "fields": {"partner": {"ref": 1}}}]}]})",
       "/nodes/0/components/0/fields/partner", "expected a Patrol"},
      {"path outside the assets", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"sound": "../../etc/passwd"}}]}]})",
       "/nodes/0/components/0/fields/sound", "refused"},
      {"absolute path", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"sound": "/etc/passwd"}}]}]})",
       "/nodes/0/components/0/fields/sound", "refused"},
      {"layer out of range", R"({"nodes": [{"name": "a", "layer": 40}]})", "/nodes/0/layer", "0..31"},
      {"event method missing", R"({"nodes": [{"name": "a", "components": [{"id": 2, "type": "Patrol", "fields": {"arrived": [{"target": {"ref": 2}, "method": "Fly"}]}}]}]})",
       "/nodes/0/components/0/fields/arrived/0/method", "no method \"Fly\""},
      // Finite as doubles, infinite as the floats they are stored in.
      {"position beyond the float range", R"({"nodes": [{"name": "a", "position": [1e39, 0, 0]}]})", "/nodes/0/position",
       "not a finite float"},
      {"field beyond the float range", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"speed": -1e39}}]}]})",
       "/nodes/0/components/0/fields/speed", "not a finite float"},
      {"curve key beyond the float range", R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {"ease": [[0, 0], [1, 1e39]]}}]}]})",
       "/nodes/0/components/0/fields/ease/1", "not a finite float"},
  };
  for (const Case& c : cases) {
    try {
      loadText(c.text, "levels/bad.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SceneFileError& e) {
      EXPECT_EQ(e.file(), "levels/bad.json") << c.name;
      EXPECT_NE(e.place().find(c.place), std::string::npos) << c.name << ": place " << e.place();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.name << ": reason " << e.reason();
    }
    EXPECT_EQ(eng.activeScene().rootCount(), 0) << c.name << ": nothing of a refused file stays";
  }
}

TEST_F(SceneFileTest, DeeplyNestedDocumentsAreRefusedWithoutExhaustingTheStack) {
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
  for (int i = 0; i < kDeep; ++i) {
    Json node = Json::object({{"name", "n"}, {"children", Json::array()}});
    node["children"].push_back(std::move(deepNodes));
    deepNodes = std::move(node);
    Json wrap = Json::array();
    wrap.push_back(std::move(deepValue));
    deepValue = std::move(wrap);
  }
  Json doc = {{"nodes", Json::array()}};
  doc["nodes"].push_back(std::move(deepNodes));
  try {
    scenefile::load(eng.activeScene(), doc, "built.json");
    ADD_FAILURE() << "deep nodes accepted";
  } catch (const SceneFileError& e) {
    EXPECT_NE(e.reason().find("nested deeper than 128"), std::string::npos) << e.what();
  }
  EXPECT_EQ(eng.activeScene().rootCount(), 0);
  Json withValue = Json::parse(R"({"nodes": [{"name": "a", "components": [{"type": "Patrol", "fields": {}}]}]})");
  withValue["nodes"][0]["components"][0]["fields"]["speed"] = std::move(deepValue);
  try {
    scenefile::load(eng.activeScene(), withValue, "built.json");
    ADD_FAILURE() << "deep value accepted";
  } catch (const SceneFileError& e) {
    EXPECT_NE(e.reason().find("expected a number, got [[[["), std::string::npos) << e.what();
    EXPECT_LT(e.reason().size(), 200u);
  }
}

TEST_F(SceneFileTest, SavingReplacesAPlantedTemporaryLinkInsteadOfWritingThroughIt) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("skyfist-scene-save-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "outside.txt") << "keep"; }
  std::filesystem::create_symlink(dir / "outside.txt", dir / "level.json.tmp");
  loadText(kScene);
  scenefile::saveFile(eng.activeScene(), dir / "level.json");
  std::ifstream in(dir / "outside.txt");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "keep");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "level.json.tmp")));
  Engine other;
  scenefile::loadFile(other.activeScene(), dir / "level.json");
  EXPECT_NE(other.activeScene().findActive("Guard"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(SceneFileTest, AMissingFileIsRefusedByName) {
  try {
    scenefile::loadFile(eng.activeScene(), "/no/such/level.json");
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& e) {
    EXPECT_EQ(e.file(), "/no/such/level.json");
  }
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
  for (const char* d : docs) {
    std::string text = d;
    Json expected;
    bool generalOk = true;
    try {
      expected = Json::parse(text);
    } catch (const Json::exception&) {
      generalOk = false;
    }
    try {
      Json got = scenefile::parse(text, "doc.json");
      EXPECT_TRUE(generalOk) << text;
      EXPECT_EQ(got, expected) << text;
      EXPECT_EQ(got.dump(), expected.dump()) << text;
    } catch (const SceneFileError& e) {
      EXPECT_FALSE(generalOk) << text << ": " << e.what();
      EXPECT_EQ(e.file(), "doc.json");
    }
  }
}

TEST(SceneFileParse, ANumberTooLargeIsRefusedAsABadFile) {
  EXPECT_THROW(scenefile::parse(R"({"x": 1e400})", "huge.json"), SceneFileError);
}
