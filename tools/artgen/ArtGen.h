#pragma once
// The game's models, made in code: a rigged low-poly person with its clips, the cloud gate, the
// cloud, the treasure box and the props of the five places. Each is built in the engine's own
// coordinates (y up, +z forward, left-handed) and written as a glTF binary file (.glb) through
// the glTF library's writer. The same program always writes the same bytes, so the files under
// assets/models can be checked against it.

#include <string>
#include <vector>

namespace artgen {

struct GeneratedFile {
  std::string path;                  ///< relative to the assets folder, e.g. "models/person.glb"
  std::vector<unsigned char> bytes;  ///< the .glb
};

/// Every model, in a fixed order.
std::vector<GeneratedFile> generateAll();

}  // namespace artgen
