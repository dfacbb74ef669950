// The read-only list view, the editor line-drawing helper and the two marker components.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZevoTools/Assets/Resources/Scripts/Utils/Other/SelectionBaseHelp.h"
#include "ZevoTools/Assets/Resources/Utils/heleper/MagicMachine.h"
#include "ZevoTools/UtilityRegistration.h"
#include "ZevoTools/Utils/heleper/Note.h"
#include "ZevoTools/Utils/heleper/ReadonlyList.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Gizmos.h"
#include "engine/scene/SceneFile.h"

using engine::Vec3;
using ZevoTools::MagicMachine;
using ZevoTools::Utils::heleper::ReadonlyList;

// Checks a list view against the vector behind it, and scene components through the path the
// editor uses. ReadonlyList refers to the caller's vector, so the tests change the vector and read
// through the view. The component tests register the types, load a scene from JSON and let Gizmos
// draw it, then inspect the recorded lines or the loaded nodes. Registration has to come before
// loading, because the JSON names component types by string.
TEST(ReadonlyList, ShowsTheWrappedListAsItChanges) {
  std::vector<std::string> list;
  const ReadonlyList<std::string> view(list);
  EXPECT_EQ(view.Count(), 0);
  EXPECT_EQ(view.IndexOf("a"), -1);
  EXPECT_THROW(view[0], std::out_of_range);

  // Assigning and appending may move the vector's storage, so the view has to refer to the vector
  // itself and not to its elements.
  list = {"a", "b", "a"};
  list.push_back("c");
  EXPECT_EQ(view.Count(), 4);
  EXPECT_EQ(view[3], "c");
  // With duplicates at 0 and 2, the first index is returned.
  EXPECT_EQ(view.IndexOf("a"), 0);
  EXPECT_TRUE(view.Contains("b"));
  EXPECT_FALSE(view.Contains("z"));
  // Valid indexes run from 0 to Count() - 1, here 3; both neighbours of that range throw.
  EXPECT_THROW(view[-1], std::out_of_range);
  EXPECT_THROW(view[4], std::out_of_range);

  std::string joined;
  for (const std::string& s : view.GetEnumerator()) joined += s;
  EXPECT_EQ(joined, "abac");
  EXPECT_FALSE(view.IsSynchronized());
  EXPECT_EQ(view.SyncRoot(), nullptr);
}

TEST(ReadonlyList, CopyToWritesOnlyWhereThereIsRoom) {
  const std::vector<int> list{1, 2, 3};
  const ReadonlyList<int> view(list);
  std::vector<int> target(5, 0);
  // Three items from index 2 fill places 2 to 4, exactly up to the end of the target.
  view.CopyTo(target, 2);
  EXPECT_EQ(target, (std::vector<int>{0, 0, 1, 2, 3}));
  std::vector<int> untouched(5, 9);
  EXPECT_THROW(view.CopyTo(untouched, 3), std::out_of_range);
  EXPECT_THROW(view.CopyTo(untouched, -1), std::out_of_range);
  EXPECT_THROW(view.CopyTo(untouched, 6), std::out_of_range);
  // The room is checked before anything is written. Copying from index 3 until space ran out would
  // have left 1 and 2 in the last places.
  EXPECT_EQ(untouched, std::vector<int>(5, 9));
}

namespace {

// A scene file with one MagicMachine at (1, 0, 0), its private fields set as the editor sets them.
engine::Json machineScene(bool update) {
  // The flag is spliced in as a bare true or false, since in quotes it would be a JSON string and
  // not a boolean.
  return engine::Json::parse(R"({
    "name": "Gizmos",
    "nodes": [ { "id": 1, "name": "Machine", "position": [1, 0, 0],
      "components": [
        { "id": 2, "type": "MagicMachine",
          "fields": { "X": 0, "Y": 1, "radius": 2, "iteration": 3, "color": [1, 0, 0, 1],
                      "update": )" +
                             std::string(update ? "true" : "false") + R"( } },
        { "id": 3, "type": "Note" },
        { "id": 4, "type": "SelectionBaseHelp" } ] } ]
  })");
}

}  // namespace

TEST(MagicMachine, DrawsTheSameLineIterationTimesWhileUpdateIsSet) {
  ZevoTools::registerUtilityComponents();
  engine::Engine eng;
  engine::scenefile::load(eng.activeScene(), machineScene(true), "gizmos.json");
  engine::Gizmos gizmos;
  gizmos.drawScene(eng.activeScene());
  // One line for each of the 3 iterations in the scene file. Stop here on a mismatch, as the loop
  // below would pass on an empty list.
  ASSERT_EQ(gizmos.lines().size(), 3u);
  for (const auto& line : gizmos.lines()) {
    EXPECT_EQ(line.from, (Vec3{1, 0, 0}));
    EXPECT_EQ(line.to, (Vec3{1, 0, 2}));  // (sin 0, atan2(0, 1) in degrees, cos 0) times 2
    EXPECT_EQ(line.color, engine::Rgba::red());
  }
  auto* machine = eng.activeScene().findFirstObjectOfType<MagicMachine>();
  // The offset is relative to the node: adding its position (1, 0, 0) gives the line's end at (1,
  // 0, 2).
  EXPECT_EQ(machine->lastOffset(), (Vec3{0, 0, 2}));
}

TEST(MagicMachine, DrawsNothingWhileUpdateIsClearAndMarkersLoad) {
  ZevoTools::registerUtilityComponents();
  engine::Engine eng;
  engine::scenefile::load(eng.activeScene(), machineScene(false), "gizmos.json");
  engine::Gizmos gizmos;
  gizmos.drawScene(eng.activeScene());
  EXPECT_TRUE(gizmos.lines().empty());

  engine::SceneNode* node = eng.findNode("Machine");
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->getComponent<ZevoTools::Utils::heleper::Note>(), nullptr);
  auto* base = node->getComponent<ZevoTools::SelectionBaseHelp>();
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(ZevoTools::SelectionBaseHelp::isSelectionBase(*base));
  // The answer depends on the component asked about, not on its node: MagicMachine sits beside the
  // marker and still gets false.
  EXPECT_FALSE(ZevoTools::SelectionBaseHelp::isSelectionBase(*node->getComponent<MagicMachine>()));
  eng.frame();  // their hooks do nothing
}
