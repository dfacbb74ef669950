// The models under assets/models are exactly what the generator writes, and each reads back
// with what the game looks for in it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/resources/Model.h"
#include "tools/artgen/ArtGen.h"

namespace {

// Reads the file as raw bytes under the source tree. A file that can't be opened gives an empty
// vector and no error here, so it is the caller's comparison or parse that has to notice.
std::vector<unsigned char> committed(const std::string& path) {
  std::ifstream in(std::string(SKYFIST_SOURCE_DIR) + "/assets/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtGenTest, CommittedModelsAreWhatTheGeneratorWrites) {
  const auto files = artgen::generateAll();
  // The loop checks just the files it is handed, so a model dropped from the generator's list
  // would pass unnoticed without this count.
  ASSERT_EQ(files.size(), 9u);
  for (const artgen::GeneratedFile& f : files) {
    SCOPED_TRACE(f.path);
    // A difference means the generator changed without its output: run skyfist-artgen, commit.
    EXPECT_TRUE(committed(f.path) == f.bytes) << f.path << " differs from the generator's output";
  }
}

TEST(ArtGenTest, EveryModelReadsWithItsNamedParts) {
  struct Want {
    const char* path;
    engine::ModelNeeds needs;
  };
  // Needs that ask for node names and leave the other requirements at their defaults.
  auto parts = [](std::vector<std::string> nodes) {
    engine::ModelNeeds n;
    n.nodes = std::move(nodes);
    return n;
  };
  const std::vector<Want> wants = {
      {"models/person.glb", engine::personNeeds()},
      {"models/gate.glb", parts({"Frame", "LeftDoor", "RightDoor"})},
      {"models/cloud.glb", parts({"Cloud"})},
      {"models/treasure.glb", parts({"Base", "Lid"})},
      {"models/street.glb",
       parts({"Building1", "Building2", "Building3", "RoadMarking", "Crossing", "LampPost", "Kerb"})},
      {"models/park.glb", parts({"Tree", "TreeSmall", "Bench", "Hedge", "Flowers"})},
      {"models/beach.glb", parts({"Palm", "Umbrella", "Towel", "Dune", "BeachBall"})},
      {"models/snow.glb", parts({"SnowyTree", "Snowman", "SnowPile", "Lantern"})},
      {"models/rooftop.glb", parts({"Chimney", "WaterTank", "Antenna", "Vent", "Ledge", "StringLights"})},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.path);
    const auto bytes = committed(w.path);
    const engine::ModelResult r = engine::readModel(bytes.data(), bytes.size(), w.path, w.needs);
    // Fatal, because r.model is dereferenced below; the models after a failing one are then not
    // checked in that run.
    ASSERT_TRUE(r) << r.error;
    // Props never take the crowds' colours: neither tinted nor strongly red or blue.
    if (std::string(w.path) == "models/person.glb") continue;
    for (const engine::Mesh& m : r.model->meshes)
      for (std::size_t i = 0; i < m.colors.size(); ++i) {
        const engine::Rgba8 c = m.colors[i];
        // Shares the index of colors, so a mesh must carry a team entry for each coloured vertex.
        EXPECT_EQ(m.team[i], 0);
        // All three limits must hold: (200,60,60) counts as red, while an orange (200,120,60)
        // passes because its green is not below 90. Likewise (60,100,200) counts as blue, but a
        // pale (120,190,230) does not.
        const bool red = c.r > 150 && c.g < 90 && c.b < 90;
        const bool blue = c.b > 150 && c.r < 110 && c.g < 150;
        EXPECT_FALSE(red || blue) << m.name << " has a vertex of colour " << int(c.r) << "," << int(c.g) << ","
                                  << int(c.b);
      }
  }
}

}  // namespace
