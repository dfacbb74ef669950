#pragma once
// Scene files: JSON documents holding nodes, their components, the values of the components'
// declared fields, and references between them.
//
//   {
//     "name": "Level 1",
//     "settings": { "targetFrameRate": 60, "fixedDeltaTime": 0.02 },
//     "nodes": [
//       { "id": 1, "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "id": 2, "type": "Door", "enabled": true,
//                           "fields": { "speed": 2, "hinge": {"ref": 3} } } ],
//         "children": [ { "id": 3, "name": "Hinge" } ] }
//     ]
//   }
//
// Every member but "name" of a node is optional. "rotation" is Euler degrees [x, y, z] or a
// quaternion [x, y, z, w]. Ids are unique in the file; {"ref": id} points at a node or component.
// A bad file is refused with a SceneFileError naming the file, the place in it (a JSON path such
// as /nodes/0/components/1/fields/speed) and the problem; nothing of it is left in the scene.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"

namespace engine::scenefile {

/// The deepest nesting of arrays and objects a scene document may have; deeper ones are refused
/// (shipped levels nest 13 deep). It bounds the stack every reader and writer of a file needs.
constexpr int kMaxDepth = 256;
/// The deepest nesting of nodes a document may hold (a file within kMaxDepth never reaches it).
constexpr int kMaxNodeDepth = 128;

/// The largest scene file read: the shipped levels are 0.2-0.3 MB; a level a hundred times as
/// large still fits. A larger file is refused before it is read.
constexpr std::uint64_t kMaxSceneBytes = 64ull * 1024 * 1024;

/// Loads a scene file into `scene` (adding its nodes at the root). Throws SceneFileError. Only a
/// regular file of at most kMaxSceneBytes is read: a FIFO, a device or a larger file is refused
/// naming the file, before any of it is read.
void loadFile(Scene& scene, const std::filesystem::path& file);
/// Loads a parsed document; `fileName` is used in messages. Throws SceneFileError.
void load(Scene& scene, const Json& document, const std::string& fileName);
/// Parses JSON text, turning a syntax error into a SceneFileError with line and column.
/// Documents nested deeper than kMaxDepth, and texts holding a NUL byte, are refused the same way.
Json parse(const std::string& text, const std::string& fileName);
/// The offset in `text` of the first bracket that opens a level deeper than kMaxDepth, or npos.
/// Brackets inside strings do not count; the text need not be valid JSON.
std::size_t firstTooDeep(const std::string& text);
/// The quick reader alone: true and the document when it reads `text` itself, false when it
/// leaves the text to the general parser (parse() always agrees with the general parser).
bool quickParse(std::string_view text, Json& out);

/// Writes the whole scene as a document that load() reads back.
Json save(const Scene& scene);
/// Writes the scene to a file (written to a temporary file then renamed). The text is indented,
/// with values that fit on one line kept there, and floats in their shortest exact decimal form.
/// A NaN or infinite field value is refused (SceneFileError) before anything is written.
struct SaveFileOptions {
  /// Writes the running engine's target frame rate into the settings, so that loading the file
  /// sets it again. Off for scenes whose components set the rate themselves.
  bool targetFrameRate = true;
};
/// Writes the scene as a scene file through a temporary and a rename; a non-finite number is refused before anything is written.
void saveFile(const Scene& scene, const std::filesystem::path& file, const SaveFileOptions& options = {});

/// Clones `original` and everything below it under `parent` (null = the original's scene root).
/// References inside the copied part point at the copies; references outside stay as they are.
/// The copy keeps the original's local transform relative to the new parent unless
/// `worldPositionStays`, in which case it keeps the original's world transform. Nodes,
/// components and fields are copied directly through the field declarations, with the result
/// (object order, values, references) that writing the part as a scene file and reading it back
/// gives.
SceneNode& instantiate(const SceneNode& original, SceneNode* parent = nullptr, bool worldPositionStays = false);
/// The same clone made the way scene files are: the part written to JSON and read back. Slower;
/// instantiate() gives the same result directly and falls back to this where the text would
/// refuse the part (a NaN field, a reference the text cannot carry), so the error is the same.
SceneNode& instantiateThroughText(const SceneNode& original, SceneNode* parent = nullptr,
                                  bool worldPositionStays = false);
/// Clones and places the copy at a world position and rotation.
SceneNode& instantiate(const SceneNode& original, Vec3 position, Quat rotation, SceneNode* parent = nullptr);

}  // namespace engine::scenefile
