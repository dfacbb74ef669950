/*
 * Turns the running game into plain view structs for the panels and applies their edits back to
 * live objects. The view functions gather everything afresh on each call, so a view is a snapshot
 * and its raw pointers are good only while the objects behind them live. Field reads and writes go
 * through the registry's type description to the component's owner object, and a refused write is
 * rolled back. Pausing is shared between the model and the clock it installs in the engine: the
 * model decides whether a frame runs, and the clock keeps the paused time out of that frame's
 * length.
 */
#include "tools/inspector/InspectorModel.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <typeinfo>

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/StageManager.h"

namespace skyfist::inspector {
namespace {

using engine::Json;
using engine::SceneNode;
using engine::Vec3;

// The parent is pushed before its children, so the rows come out in display order and depth alone
// is enough to indent them. The persistent flag is handed down unchanged from the root.
void addRows(SceneNode& node, int depth, bool persistent, std::vector<TreeRow>& out) {
  out.push_back({&node, depth, persistent});
  for (int i = 0; i < node.childCount(); ++i) addRows(node.child(i), depth + 1, persistent, out);
}

// "ZevoTools::Update::UpdateTask" -> "UpdateTask": the kinds read better without namespaces.
std::string kindName(const std::type_info& type) {
  int status = 0;
  // With null buffers the demangler allocates the text with malloc, so it is released with free,
  // which also accepts the null left by a failed call. On failure the raw type name is used.
  char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && text ? text : type.name();
  std::free(text);
  // Longer prefixes come first. If "ZevoTools::Update::" went before the detail one,
  // "ZevoTools::Update::detail::X" would shrink to "detail::X", which no later prefix matches.
  // Searching the whole name also cleans names inside template arguments.
  for (const char* prefix : {"ZevoTools::Update::detail::", "ZevoTools::Update::", "ZevoTools::", "skyfist::"}) {
    for (std::size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix))
      name.erase(at, std::char_traits<char>::length(prefix));
  }
  return name;
}

TaskListView viewOf(const ZevoTools::Update::TaskList& list) {
  TaskListView v;
  // The count includes empty slots, which the loop skips, so the kinds may add up to less: two
  // tasks of one kind and one empty slot give count 3 and a single kind x2.
  v.count = list.size();
  // The ordered map is what makes the resulting list sorted by kind name.
  std::map<std::string, int> kinds;
  for (const auto& task : list) {
    if (!task) continue;
    const auto& object = *task;  // named, so that typeid reads a plain reference
    ++kinds[kindName(typeid(object))];
  }
  v.kinds.assign(kinds.begin(), kinds.end());
  return v;
}

// The registry's fields belong to the owner object, not necessarily to the component itself. Null
// means that no field can be read or written, and each caller checks for it.
void* ownerOf(engine::SceneComponent& c, const engine::TypeInfo& type) {
  return type.fromComponent ? type.fromComponent(&c) : nullptr;
}

}  // namespace

InspectorModel::InspectorModel(engine::Engine& engine) : engine_(engine) {}

// --- the scene tree and the selection -----------------------------------------------------------

std::vector<TreeRow> InspectorModel::treeRows() const {
  std::vector<TreeRow> rows;
  for (const auto& root : engine_.activeScene().roots()) addRows(*root, 0, false, rows);
  for (const auto& root : engine_.persistentScene().roots()) addRows(*root, 0, true, rows);
  return rows;
}

SceneNode* InspectorModel::nodeAt(engine::Vec2 screenPoint) const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return nullptr;
  engine::RaycastHit hit;
  if (!engine::Physics::raycast(camera->screenPointToRay({screenPoint.x, screenPoint.y, 0}), hit,
                                engine::kInfiniteDistance, engine::kAllLayers, engine::QueryTriggerInteraction::Collide))
    return nullptr;
  return hit.node;
}

// A miss selects null, so clicking on empty space clears the selection.
SceneNode* InspectorModel::selectAt(engine::Vec2 screenPoint) {
  SceneNode* node = nodeAt(screenPoint);
  select(node);
  return node;
}

// --- the selected node --------------------------------------------------------------------------

TransformView InspectorModel::transformOf(const SceneNode& n) {
  // The values are matched to TransformView by position, and all six have the same type.
  // Reordering the struct's members would swap values without a compile error.
  return {n.localPosition(), n.localEulerAngles(), n.localScale(), n.position(), n.eulerAngles(), n.lossyScale()};
}

void InspectorModel::setTransform(SceneNode& node, TransformPart part, Vec3 v) {
  switch (part) {
    case TransformPart::LocalPosition: node.setLocalPosition(v); break;
    case TransformPart::LocalEuler:
      // One NaN or infinite component drops the whole edit, so the finite ones are not applied
      // either.
      if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) node.setLocalEulerAngles(v);
      break;
    case TransformPart::LocalScale: node.setLocalScale(v); break;
    case TransformPart::WorldPosition:
      if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) node.setPosition(v);
      break;
    case TransformPart::WorldEuler:
      if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) node.setEulerAngles(v);
      break;
  }
}

std::vector<ComponentView> InspectorModel::componentsOf(const SceneNode& node) {
  std::vector<ComponentView> out;
  for (const auto& owned : node.components()) {
    engine::SceneComponent& c = *owned;
    if (c.isDestroyed()) continue;
    ComponentView v;
    v.component = &c;
    v.enabled = c.enabled();
    const engine::TypeInfo* type = c.type();
    // A component without a registered type still gets a row, named after its C++ class, but with
    // no fields and declared left false.
    v.type = type ? type->name : kindName(typeid(c));
    if (void* owner = type ? ownerOf(c, *type) : nullptr) {
      v.declared = true;
      engine::SaveContext ctx(/*allowExternal=*/true);  // references by engine id
      for (const engine::FieldInfo& f : type->fields) v.fields.push_back({f.name, f.save(owner, ctx)});
    }
    out.push_back(std::move(v));
  }
  return out;
}

Json InspectorModel::fieldValue(const engine::SceneComponent& component, std::string_view field) {
  // The cast is needed because ownerOf takes a mutable component; the field is only saved here,
  // not loaded.
  auto& c = const_cast<engine::SceneComponent&>(component);
  const engine::TypeInfo* type = c.type();
  const engine::FieldInfo* f = type ? type->findField(field) : nullptr;
  void* owner = type ? ownerOf(c, *type) : nullptr;
  // The null pointer becomes a JSON null, so a missing field looks the same to the caller as a
  // field whose value is null.
  if (!f || !owner) return nullptr;
  engine::SaveContext ctx(true);
  return f->save(owner, ctx);
}

bool InspectorModel::setField(engine::SceneComponent& component, std::string_view field, const Json& value,
                              std::string& error) {
  if (component.isDestroyed()) {
    error = "the component has been destroyed";
    return false;
  }
  const engine::TypeInfo* type = component.type();
  const engine::FieldInfo* f = type ? type->findField(field) : nullptr;
  void* owner = type ? ownerOf(component, *type) : nullptr;
  if (!f || !owner) {
    error = std::string(component.typeName()) + " has no field '" + std::string(field) + "'";
    return false;
  }
  // A described struct is read member by member, so a refused member may follow written ones:
  // the old value goes back, and a refused edit changes nothing.
  engine::SaveContext save(true);
  // Taken before the load, while the field still holds its old value; both handlers load it back.
  // For a struct whose x was accepted and y refused, this is what undoes x.
  const Json before = f->save(owner, save);
  engine::LoadContext ctx(component.displayName());
  // Puts the field's name into the context, so that a refusal can tell where in the value it
  // arose.
  ctx.push(f->name);
  try {
    f->load(owner, value, ctx);
  } catch (const engine::SceneFileError& e) {
    engine::LoadContext restore(component.displayName());
    f->load(owner, before, restore);
    error = (e.place().empty() ? "" : e.place() + ": ") + e.reason();
    return false;
  } catch (const std::exception& e) {
    engine::LoadContext restore(component.displayName());
    f->load(owner, before, restore);
    error = e.what();
    return false;
  }
  // Reached only after a successful load, so a component is not told of an edit that was rolled
  // back.
  component.onValidate();
  return true;
}

std::string InspectorModel::describeReference(const Json& value) {
  if (value.is_null()) return "none";
  // An empty result means the value is not a reference, which differs from "none" for a reference
  // that points at nothing.
  if (!value.is_object() || !value.contains("oid") || !value["oid"].is_number_integer()) return "";
  const auto id = value["oid"].get<engine::ObjectId>();
  engine::Object* o = engine::Object::find(id);
  if (!o) return "(destroyed) (#" + std::to_string(id) + ")";
  return o->displayName() + " (#" + std::to_string(id) + ")";
}

// --- the toolkit ----------------------------------------------------------------------------------

ToolkitView InspectorModel::toolkit() const {
  using ZevoTools::Update::ZevoUpdate;
  ToolkitView v;
  v.frameTasks = viewOf(ZevoUpdate::Tasks);
  v.lateTasks = viewOf(ZevoUpdate::LateTasks);
  v.fixedTasks = viewOf(ZevoUpdate::FixedTasks);
  v.routines = engine_.routines().waitCounts();
  engine_.routines().forEachInvoke(
      [&](const engine::SceneComponent* host, const std::string& method, double due, float repeat) {
        v.invokes.push_back({host ? host->displayName() : "(destroyed)", method, due, repeat});
      });
  // Without a stage manager the stage fields keep their defaults. Score and coins below are static
  // values and are filled either way.
  if (const StageManager* sm = StageManager::instance.tryGet()) {
    v.hasStageManager = true;
    v.stageIndex = sm->stageIndex;
    v.stages = static_cast<int>(sm->stages.size());
    v.deadReds = sm->deadRedCount();
    v.deadBlues = sm->deadBlueCount();
    v.levelOver = sm->win;
  }
  v.score = Exp::exp;
  v.coins = Coin::amount;
  return v;
}

// --- time -----------------------------------------------------------------------------------------

void InspectorModel::recordFrame(float milliseconds, int drawCalls) {
  frames_[static_cast<std::size_t>(frameNext_)] = milliseconds;
  // The index wraps from 299 to 0, so from the 301st frame on each record replaces the oldest one.
  frameNext_ = (frameNext_ + 1) % kFrameHistory;
  frameCount_ = std::min(frameCount_ + 1, kFrameHistory);
  drawCalls_ = drawCalls;
}

std::vector<float> InspectorModel::frameTimes() const {
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(frameCount_));
  // Until the ring is full the oldest record is in slot 0. Once full, the next slot to be
  // overwritten is the oldest: with frameNext_ at 5 the order is 5 to 299, then 0 to 4.
  const int first = frameCount_ < kFrameHistory ? 0 : frameNext_;
  for (int i = 0; i < frameCount_; ++i) out.push_back(frames_[static_cast<std::size_t>((first + i) % kFrameHistory)]);
  return out;
}

void InspectorModel::setPaused(bool paused) {
  // Only a real change from paused to running skips the gap; repeating setPaused(false) leaves the
  // clock alone.
  if (paused_ && !paused && clock_) clock_->skipGap();
  paused_ = paused;
  // Drops a step that was asked for but not taken, so it cannot slip a frame through the next
  // pause.
  if (!paused) stepRequested_ = false;
}

bool InspectorModel::takeFrame() {
  if (!paused_) return true;
  if (!stepRequested_) return false;
  // The request is used up here while paused_ stays set, so the following call returns false
  // again.
  stepRequested_ = false;
  if (clock_) clock_->skipGap();
  return true;
}

void InspectorModel::installClock(std::unique_ptr<engine::FrameClock> clock) {
  auto pausable = std::make_unique<PausableClock>(std::move(clock));
  // The raw pointer is taken before the move, since the engine owns the clock afterwards and
  // clock_ only refers to it.
  clock_ = pausable.get();
  engine_.setClock(std::move(pausable));
}

float InspectorModel::timeScale() const { return engine_.time().timeScale; }

void InspectorModel::setTimeScale(float scale) {
  // Both comparisons are false for NaN, so the negated range refuses it, where testing scale < 0
  // || scale > 100 would let it in. Zero is accepted.
  if (!(scale >= 0 && scale <= 100)) return;  // also NaN
  engine_.time().timeScale = scale;
}

double PausableClock::nextFrameSeconds(int targetFrameRate) {
  // The wrapped clock is asked even when its answer is dropped. One that measures from its
  // previous call would otherwise report the pause a frame later.
  const double inner = inner_->nextFrameSeconds(targetFrameRate);
  if (!skip_) return inner;
  skip_ = false;
  // A target of 50 gives 0.02 s; zero or a negative target falls back to 1/60 s, which also avoids
  // a division by zero.
  return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
}

// --- saving ---------------------------------------------------------------------------------------

bool InspectorModel::saveSceneAs(const std::filesystem::path& file, std::string& error) const {
  if (file.empty()) {
    error = "no file name given";
    return false;
  }
  try {
    // Only the active scene is written; nodes of the persistent scene, though listed in the tree,
    // are not part of the file.
    engine::scenefile::saveFile(engine_.activeScene(), file);
  } catch (const std::exception& e) {
    error = file.string() + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace skyfist::inspector
