#pragma once
// What the inspector shows of the running game, and the edits its widgets make. No drawing and
// no window here: the panels (InspectorOverlay.h) read these views and call these functions, and
// tests call the very same functions.
//
//   scene tree      the active and the persistent scene, depth first, with activity and layer
//   selection       by row, or by the node under a screen point (ray from the main camera, every
//                   layer, triggers too)
//   node            world and local transform; every component with its declared fields, written
//                   as a scene file writes them (references as {"oid": id}, shown by name and id)
//   toolkit         the scheduler's three lists (count and kinds), waiting routines, delayed
//                   calls, the stage manager's stage and counters
//   time            the last 300 frame times, draw calls, pause, one-frame step, time scale
//   save as         the running scene through the scene-file writer

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RoutineRunner.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneNode.h"

namespace skyfist::inspector {

/// One row of the scene tree.
struct TreeRow {
  engine::SceneNode* node = nullptr;
  int depth = 0;            ///< 0 for a root
  bool persistent = false;  ///< lives in the persistent scene
};

/// A node's transform, local and world; angles are Euler degrees.
struct TransformView {
  engine::Vec3 localPosition, localEuler, localScale;
  engine::Vec3 worldPosition, worldEuler, worldScale;
};

/// One declared field and its value, in scene-file form.
struct FieldView {
  std::string name;
  engine::Json value;
};

/// One component of the selected node.
struct ComponentView {
  engine::SceneComponent* component = nullptr;
  std::string type;  ///< the registered type name
  bool enabled = true;
  bool declared = false;  ///< false for a type with no declared fields known to the registry
  std::vector<FieldView> fields;
};

/// A scheduler list: how many tasks, and how many of each kind.
struct TaskListView {
  int count = 0;
  std::vector<std::pair<std::string, int>> kinds;  ///< by kind name, sorted
};

/// A pending delayed call.
struct InvokeView {
  std::string host;  ///< the component's display name, "(destroyed)" when it is gone
  std::string method;
  double due = 0;    ///< game time
  float repeat = 0;  ///< seconds, 0 = once
};

/// The toolkit's state and the level's.
struct ToolkitView {
  TaskListView frameTasks, lateTasks, fixedTasks;
  engine::RoutineRunner::WaitCounts routines;
  std::vector<InvokeView> invokes;
  bool hasStageManager = false;
  int stageIndex = 0, stages = 0, deadReds = 0, deadBlues = 0;
  bool levelOver = false;
  int score = 0, coins = 0;
};

/// Which of a node's transform values an edit sets.
enum class TransformPart { LocalPosition, LocalEuler, LocalScale, WorldPosition, WorldEuler };

class InspectorModel {
 public:
  static constexpr int kFrameHistory = 300;

  explicit InspectorModel(engine::Engine& engine);

  // --- the scene tree and the selection ---------------------------------------------------------
  /// Every node of the active scene, then of the persistent scene, depth first in child order.
  std::vector<TreeRow> treeRows() const;
  void select(engine::SceneNode* node) { selected_ = node; }
  /// The selected node; null when none is selected or it has been destroyed.
  engine::SceneNode* selected() const { return selected_.tryGet(); }
  /// The node whose collider is first under a screen point (pixels, origin bottom-left), on any
  /// layer, triggers included; null when the ray hits nothing or there is no main camera.
  engine::SceneNode* nodeAt(engine::Vec2 screenPoint) const;
  /// Selects the node under a screen point (or nothing); returns it.
  engine::SceneNode* selectAt(engine::Vec2 screenPoint);

  // --- the selected node ------------------------------------------------------------------------
  static TransformView transformOf(const engine::SceneNode& node);
  /// Sets one transform value; non-finite values are refused by the node and change nothing.
  static void setTransform(engine::SceneNode& node, TransformPart part, engine::Vec3 value);
  /// The node's components with their declared fields.
  static std::vector<ComponentView> componentsOf(const engine::SceneNode& node);
  /// Sets a declared field from a value written as a scene file writes it. A value the field
  /// refuses changes nothing and returns false with the place and reason in `error`. The
  /// component is then told a field changed (onValidate), as after an edit in an editor.
  static bool setField(engine::SceneComponent& component, std::string_view field, const engine::Json& value,
                       std::string& error);
  /// The value of one declared field in scene-file form; null when there is no such field.
  static engine::Json fieldValue(const engine::SceneComponent& component, std::string_view field);
  /// "Name (#id)" for a reference value ({"oid": id}), "none" for null, else empty.
  static std::string describeReference(const engine::Json& value);

  // --- the toolkit --------------------------------------------------------------------------------
  ToolkitView toolkit() const;

  // --- time ---------------------------------------------------------------------------------------
  /// The front end reports each frame it ran: its wall time and the renderer's draw calls.
  void recordFrame(float milliseconds, int drawCalls);
  /// The last frame times, oldest first (at most kFrameHistory).
  std::vector<float> frameTimes() const;
  int drawCalls() const { return drawCalls_; }
  bool paused() const { return paused_; }
  void setPaused(bool paused);
  /// While paused: the next takeFrame() runs exactly one frame.
  void stepOneFrame() { stepRequested_ = true; }
  /// The front end asks before each frame whether to run it (false while paused, one step aside).
  bool takeFrame();
  /// Puts a pausable clock around `clock` into the engine, so that the time spent paused is not a
  /// frame's time (without it, pause and step still work; the first frame after is long).
  void installClock(std::unique_ptr<engine::FrameClock> clock);
  float timeScale() const;
  /// Sets the game's time scale (0..100; other values are refused).
  void setTimeScale(float scale);

  // --- saving -------------------------------------------------------------------------------------
  /// Writes the running scene through the scene-file writer. False with the reason in `error`.
  bool saveSceneAs(const std::filesystem::path& file, std::string& error) const;

  engine::Engine& engine() const { return engine_; }

 private:
  engine::Engine& engine_;
  engine::Ref<engine::SceneNode> selected_;
  std::array<float, kFrameHistory> frames_{};
  int frameCount_ = 0;  // frames recorded, capped at kFrameHistory
  int frameNext_ = 0;   // ring position of the next record
  int drawCalls_ = 0;
  bool paused_ = false;
  bool stepRequested_ = false;
  class PausableClock* clock_ = nullptr;
};

/// A frame clock that lets the inspector pause: the frames after a pause (the stepped one and the
/// first one after resuming) last exactly 1 / target frame rate instead of the time spent paused.
class PausableClock final : public engine::FrameClock {
 public:
  explicit PausableClock(std::unique_ptr<engine::FrameClock> inner) : inner_(std::move(inner)) {}
  double nextFrameSeconds(int targetFrameRate) override;
  /// The next frame follows a pause.
  void skipGap() { skip_ = true; }

 private:
  std::unique_ptr<engine::FrameClock> inner_;
  bool skip_ = false;
};

}  // namespace skyfist::inspector
