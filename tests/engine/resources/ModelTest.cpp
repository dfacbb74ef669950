// The model reader: the shipped person reads as the game needs it, and broken files are each
// refused with one message naming the file and the fault, never a crash.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/resources/Model.h"

using namespace engine;
using nlohmann::json;

namespace {

// Feeds the model reader one good file and many damaged ones, and checks the model or the refusal
// that results. The damaged files are made in memory: some cases edit the raw bytes, while others
// go through Glb, which splits the file, lets the case change its JSON or binary data, and packs
// it again with correct lengths. Each refusal must carry a fixed prefix and a phrase that tells
// which check stopped it. The last tests cover paths that are not model files, and the cache that
// shares models and remembers failures.
const std::string kPerson = std::string(SKYFIST_SOURCE_DIR) + "/assets/models/person.glb";

// Stream buffer iterators copy the bytes as they are, without skipping white space. A file that
// cannot be opened gives an empty vector.
std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the bytes instead of casting the pointer, since the offset need not be aligned for a
// 32-bit read. The bytes are taken in the host's order, and the caller must make sure four of them
// are there.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void putU32(std::vector<unsigned char>& b, std::uint32_t v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  b.insert(b.end(), p, p + 4);
}

/// A .glb taken apart into its JSON and binary chunk, and put back together.
struct Glb {
  json doc;
  std::vector<unsigned char> bin;

  // The file header takes 12 bytes and the JSON chunk's length and type another 8, so the text
  // starts at byte 20. The binary chunk follows with the same 8-byte head: with 1000 bytes of
  // JSON, its length is at 1020 and its data at 1028. Nothing is bounds-checked, so the input must
  // be a whole file with both chunks.
  static Glb of(const std::vector<unsigned char>& b) {
    Glb g;
    const std::uint32_t jsonLen = u32(b, 12);
    g.doc = json::parse(b.begin() + 20, b.begin() + 20 + jsonLen);
    const std::size_t binAt = 20 + jsonLen;
    g.bin.assign(b.begin() + static_cast<std::ptrdiff_t>(binAt + 8),
                 b.begin() + static_cast<std::ptrdiff_t>(binAt + 8 + u32(b, binAt)));
    return g;
  }
  std::vector<unsigned char> pack() const {
    // Chunks are aligned to four bytes, so the text is filled up with spaces, which JSON ignores:
    // 1001 bytes become 1004. The binary data needs no filling, because the cases overwrite its
    // bytes without changing its length.
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::vector<unsigned char> out{'g', 'l', 'T', 'F'};
    putU32(out, 2);
    // The total counts the file header, both 8-byte chunk heads and both payloads, after the text
    // has been padded.
    putU32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    putU32(out, static_cast<std::uint32_t>(text.size()));
    putU32(out, 0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    putU32(out, static_cast<std::uint32_t>(bin.size()));
    putU32(out, 0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }
};

// Gives the index of the first node with this name, or -1. Nodes without a name count as having an
// empty one.
int nodeNamed(const json& doc, const std::string& name) {
  for (std::size_t i = 0; i < doc["nodes"].size(); ++i)
    if (doc["nodes"][i].value("name", "") == name) return static_cast<int>(i);
  return -1;
}

// What the cases below ask of the person: what the game asks, and a joint by name.
ModelNeeds needs() {
  ModelNeeds n = personNeeds();
  // Replaces the joint list as a whole. "Head" has to be in it for the case that renames that
  // joint to be refused.
  n.joints = {"Hips", "Head"};
  return n;
}

ModelResult readBytesAs(const std::vector<unsigned char>& b) {
  // The name given here is the one the refusal's prefix is checked against.
  return readModel(b.data(), b.size(), "broken.glb", needs());
}

TEST(ModelTest, ShippedPersonReadsWithItsSkeletonClipsAndColours) {
  ModelResult r = readModelFile(kPerson, personNeeds());
  ASSERT_TRUE(r) << r.error;
  const Model& m = *r.model;
  ASSERT_GE(m.skinnedMesh, 0);
  const Mesh& mesh = m.meshes[static_cast<std::size_t>(m.skinnedMesh)];
  EXPECT_GE(mesh.triangleCount(), 300u);
  EXPECT_LE(mesh.triangleCount(), 800u);
  for (const char* j : {"Hips", "Spine", "Head", "UpperArm.L", "LowerArm.L", "UpperArm.R", "LowerArm.R", "UpperLeg.L",
                        "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"})
    EXPECT_GE(m.skeleton.find(j), 0) << j;
  // Parents come before their children, so one forward pass can work out every joint. For joint 0
  // this also means a negative parent, which marks a root.
  for (std::size_t j = 0; j < m.skeleton.joints.size(); ++j)
    EXPECT_LT(m.skeleton.joints[j].parent, static_cast<int>(j));

  // The clothes take the crowd's colour; the head is skin-coloured and never tinted.
  const Mat4 headSpace = m.skeleton.joints[static_cast<std::size_t>(m.skeleton.find("Head"))].inverseBind.inverse();
  std::size_t team = 0, skinHead = 0;
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    team += mesh.team[i];
    const Rgba8 c = mesh.colors[i];
    if (mesh.positions[i].y > 1.6f && !mesh.team[i] && c.r > c.b + 40 && c.r > 200) ++skinHead;
    if (mesh.team[i]) EXPECT_EQ(c, (Rgba8{255, 255, 255, 255}));
  }
  EXPECT_GT(team, mesh.positions.size() / 3);
  EXPECT_GT(skinHead, 50u);
  // Inverting the inverse bind matrix gives the joint's place in the bind pose; its last column
  // holds the position, so (1, 3) is the height and (0, 3) the sideways offset.
  EXPECT_NEAR(headSpace(1, 3), 1.6f, 0.05f);  // the head joint sits at the neck
  // Right stays right: the right arm is on +x in the engine's frame.
  EXPECT_GT(m.skeleton.joints[static_cast<std::size_t>(m.skeleton.find("UpperArm.R"))].inverseBind.inverse()(0, 3),
            0.2f);
}

// One way to damage a file. The bytes are built only when make is called, inside the loop, so a
// failure there is reported under the case's name.
struct BrokenCase {
  const char* name;
  std::function<std::vector<unsigned char>()> make;
  const char* reason;  // a piece of the expected message
};

// Reads the person afresh on each call, so no case sees another's changes. Packing works the
// lengths out again, which leaves the change itself as the only fault.
std::vector<unsigned char> mutated(const std::function<void(Glb&)>& change) {
  Glb g = Glb::of(readBytes(kPerson));
  change(g);
  return g.pack();
}

TEST(ModelTest, BrokenFilesAreRefusedWithTheFileAndTheReason) {
  // The lambdas below capture this by reference, so it has to stay unchanged and outlive the
  // table.
  const std::vector<unsigned char> good = readBytes(kPerson);
  ASSERT_GT(good.size(), 1000u);
  const std::vector<BrokenCase> cases = {
      {"empty", [] { return std::vector<unsigned char>{}; }, "not a glTF binary"},
      {"text",
       [] {
         std::string s = "{\"asset\":{\"version\":\"2.0\"}}";
         return std::vector<unsigned char>(s.begin(), s.end());
       },
       "not a glTF binary"},
      {"cut short",
       [&] {
         // The header still states the full length, which no longer agrees with the bytes that are
         // there.
         return std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
       },
       "cut short"},
      {"version 1",
       [&] {
         auto b = good;
         // Byte 4 is the low byte of the version number, so 2 becomes 1.
         b[4] = 1;
         return b;
       },
       "version is 1"},
      {"binary chunk longer than the file",
       [&] {
         auto b = good;
         const std::size_t binAt = 20 + u32(b, 12);
         // The chunk now claims four bytes more than the file holds after it.
         const std::uint32_t len = u32(b, binAt) + 4;
         std::memcpy(b.data() + binAt, &len, 4);
         return b;
       },
       "runs past the end"},
      {"JSON garbage",
       [&] {
         auto b = good;
         // Byte 20 is the first character of the JSON text.
         b[20] = '#';
         return b;
       },
       "not valid glTF"},
      {"accessor past its buffer", [] { return mutated([](Glb& g) { g.doc["accessors"][0]["count"] = 100000; }); },
       "runs past the end of its buffer view"},
      {"absurd accessor count", [] { return mutated([](Glb& g) { g.doc["accessors"][0]["count"] = 4000000000u; }); },
       "more than"},
      {"buffer view past its buffer",
       [] { return mutated([](Glb& g) { g.doc["bufferViews"][0]["byteOffset"] = 1u << 30; }); }, "outside its buffer"},
      {"index past the vertices",
       [] {
         return mutated([](Glb& g) {
           // Every index of the first primitive points at a vertex that is not there.
           const int acc = g.doc["meshes"][0]["primitives"][0]["indices"];
           const int view = g.doc["accessors"][acc]["bufferView"];
           // glTF lets a byte offset of 0 be left out, hence the default.
           const std::size_t at = g.doc["bufferViews"][view].value("byteOffset", 0);
           // Only the first index is overwritten; as a 16-bit number the two bytes read 65535.
           g.bin[at] = 0xff;
           g.bin[at + 1] = 0xff;
         });
       },
       "index past its vertices"},
      {"joint number past the skin",
       [] {
         return mutated([](Glb& g) {
           g.doc["skins"][0]["joints"] = json::array({g.doc["skins"][0]["joints"][0]});
           // The inverse bind matrices are cut to one as well, so they still match the joint list
           // and only the vertices' joint numbers are wrong.
           g.doc["accessors"][g.doc["skins"][0]["inverseBindMatrices"].get<int>()]["count"] = 1;
         });
       },
       "JOINTS_0 names joint"},
      {"nodes in a circle",
       [] {
         return mutated([](Glb& g) {
           const int hips = nodeNamed(g.doc, "Hips"), spine = nodeNamed(g.doc, "Spine");
           // Spine gets Hips as a child, which closes the loop in the node tree.
           g.doc["nodes"][spine]["children"].push_back(hips);
         });
       },
       "go round in a circle"},
      {"a clip missing", [] { return mutated([](Glb& g) { g.doc["animations"].erase(1); }); }, "no clip 'Walk'"},
      {"a joint missing",
       [] { return mutated([](Glb& g) { g.doc["nodes"][nodeNamed(g.doc, "Head")]["name"] = "Noggin"; }); },
       "no joint 'Head'"},
      {"no skin", [] { return mutated([](Glb& g) { g.doc["nodes"][nodeNamed(g.doc, "Person")].erase("skin"); }); },
       "no skinned mesh"},
      {"key times going back",
       [] {
         return mutated([](Glb& g) {
           const int acc = g.doc["animations"][1]["samplers"][0]["input"];
           const int view = g.doc["accessors"][acc]["bufferView"];
           const std::size_t at = g.doc["bufferViews"][view].value("byteOffset", 0);
           const float back = -1;
           // Four bytes in is the second key time; at -1 it falls before the first.
           std::memcpy(g.bin.data() + at + 4, &back, 4);
         });
       },
       "key times that do not increase"},
      {"buffer in another file",
       [] { return mutated([](Glb& g) { g.doc["buffers"][0]["uri"] = "../../secret.bin"; }); }, "not valid glTF"},
      {"lines instead of triangles",
       [] { return mutated([](Glb& g) { g.doc["meshes"][0]["primitives"][0]["mode"] = 1; }); }, "not made of triangles"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ModelResult r = readBytesAs(c.make());
    EXPECT_FALSE(r);
    // Finding the prefix at position 0 means the message starts with it.
    EXPECT_EQ(r.error.rfind("Model 'broken.glb' refused: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(ModelTest, MissingFilesAndFoldersAreRefusedByName) {
  const auto dir = std::filesystem::temp_directory_path() / "skyfist-model-test";
  std::filesystem::create_directories(dir);
  ModelResult r = readModelFile((dir / "nothing.glb").string());
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("nothing.glb' refused: there is no such file"), std::string::npos) << r.error;
  // The folder does exist, so this takes a different path from the missing file above and gets a
  // different message.
  r = readModelFile(dir.string());
  EXPECT_NE(r.error.find("it is not a file"), std::string::npos) << r.error;
  std::filesystem::remove_all(dir);
}

TEST(ModelTest, CacheSharesOneModelAndReportsABrokenAssetOnce) {
  // The cache is shared by the whole process. It is emptied here so that a model or failure kept
  // from another test cannot change the counts below, and again at the end.
  ModelCache::clear();
  paths::setDataPath(std::string(SKYFIST_SOURCE_DIR) + "/assets");
  CapturedLog captured;
  const auto a = ModelCache::get("models/person.glb", personNeeds());
  // Different needs do not make a second entry: the same path gives the same model object.
  const auto b = ModelCache::get("models/person.glb");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(captured.records.empty());

  EXPECT_FALSE(ModelCache::get("models/nobody.glb"));
  // The second request fails as well but logs nothing new, because the failure is remembered.
  EXPECT_FALSE(ModelCache::get("models/nobody.glb"));
  // A model read well but lacking what this caller needs is refused for this caller only.
  EXPECT_FALSE(ModelCache::get("models/gate.glb", personNeeds()));
  EXPECT_TRUE(ModelCache::get("models/gate.glb"));
  // One record for the missing file, asked for twice, and one for the gate that lacks a skinned
  // mesh.
  ASSERT_EQ(captured.records.size(), 2u);
  EXPECT_EQ(captured.count(LogLevel::Error), 2);
  EXPECT_TRUE(captured.contains("Model 'models/nobody.glb' refused: there is no such file"));
  EXPECT_TRUE(captured.contains("Model 'models/gate.glb' refused: it has no skinned mesh"));
  EXPECT_NE(ModelCache::errorOf("models/nobody.glb").find("refused"), std::string::npos);
  ModelCache::clear();
  paths::setDataPath({});
}

}  // namespace
