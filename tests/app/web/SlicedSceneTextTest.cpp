#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/web/SlicedSceneText.h"

namespace skyfist {
namespace {

using engine::Json;

// The document of a text read slice by slice; nullopt when the text is not taken.
std::optional<Json> sliced(const std::string& text) {
  SlicedSceneText reader;
  if (!reader.begin(text)) return std::nullopt;
  int nodes = 0;
  while (reader.parseNext()) ++nodes;
  Json doc = reader.take();
  EXPECT_EQ(static_cast<int>(doc["nodes"].size()), nodes);
  return doc;
}

TEST(SlicedSceneText, TheLevelsComeOutAsTheirWholeTextParses) {
  for (int i = 0; i < 5; ++i) {
    std::ifstream in(std::string(SKYFIST_SOURCE_DIR) + "/assets/scenes/level" + std::to_string(i) + ".json");
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<Json> doc = sliced(text.str());
    ASSERT_TRUE(doc) << "level " << i;
    EXPECT_GT((*doc)["nodes"].size(), 10u);
    EXPECT_TRUE(*doc == engine::scenefile::parse(text.str(), "level")) << "level " << i;
  }
}

TEST(SlicedSceneText, OnlyTextsShapedAsSceneFilesAreTaken) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {R"({"name": "a", "nodes": [{"name": "x", "children": [{"name": "[y]"}]}, {"name": "z"}], "settings": {}})", true},
      {R"( {"nodes": []} )", true},
      {R"({"name": "nodes", "nodes": [{"name": "\"}]"}]})", true},  // brackets and quotes inside strings
      {R"({"nodes": [{"a": 1} {"b": 2}]})", false},                 // no comma between nodes
      {R"({"nodes": [{"a": 1},, {"b": 2}]})", false},
      {R"({"nodes": [{"a": 1},]})", false},
      {R"({"nodes": [, {"a": 1}]})", false},
      {R"({"nodes": [{"a": 1}, "b"]})", false},  // not all nodes objects
      {R"({"nodes": [1]})", false},
      {R"({"nodes": [], "nodes": [{"a": 1}]})", false},  // which one counts is the parser's to say
      {R"({"nodes": {"a": 1}})", false},
      {R"({"name": "no nodes"})", false},
      {R"([{"nodes": []}])", false},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    std::optional<Json> doc;
    try {
      doc = sliced(text);
    } catch (const Json::exception& e) {
      ADD_FAILURE() << text << ": " << e.what();
      continue;
    }
    EXPECT_EQ(doc.has_value(), c.taken) << text;
    if (doc) EXPECT_TRUE(*doc == Json::parse(text)) << text;
  }
  // A NUL byte, or deeper than the scene reader allows: its own refusal names the place.
  std::string nul = R"({"nodes": [{"a": "x"}]})";
  nul[nul.find('x')] = '\0';
  EXPECT_FALSE(sliced(nul));
  std::string deep = "{\"nodes\": [{\"a\": " + std::string(300, '[') + std::string(300, ']') + "}]}";
  EXPECT_FALSE(sliced(deep));
}

TEST(SlicedSceneText, BrokenTextThrowsAsTheParserDoes) {
  for (const char* text : {R"({"nodes": [{"a": }]})", R"({"name": , "nodes": [{"a": 1}]})", R"({"nodes": [{"a": 1}}})",
                           R"({"nodes": [{"a": "\xff"}]})"}) {
    EXPECT_THROW(Json::parse(text), Json::exception) << text;
    EXPECT_THROW(sliced(text), Json::exception) << text;
  }
}

}  // namespace
}  // namespace skyfist
