#pragma once
// What the toolkit's per-frame benchmarks stand on: an engine with `count` plain nodes, past its
// first frame (which has frame time 0), and the toolkit's lists empty before and after.

#include <malloc.h>

#include <cstddef>
#include <vector>

#include "ZevoTools/ProgramState.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneNode.h"

namespace bench {

/// Bytes of heap in use, to report growth across a measured loop.
inline std::size_t heapInUse() { return mallinfo2().uordblks; }

struct NodeField {
  engine::Engine eng;
  std::vector<engine::SceneNode*> nodes;
  explicit NodeField(int count) {
    ZevoTools::resetToolkitState();
    for (int i = 0; i < count; ++i) nodes.push_back(&eng.activeScene().createNode("N"));
    eng.frame();
    eng.frame();  // later frames have frame time 1/60 s
  }
  ~NodeField() { ZevoTools::resetToolkitState(); }
};

}  // namespace bench
