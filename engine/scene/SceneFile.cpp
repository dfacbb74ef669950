// Loading and saving scenes, and cloning nodes through the same field codecs; the text is read in
// SceneFileParse.cpp and written in SceneFileText.cpp.

#include "engine/scene/SceneFile.h"

#include "engine/core/FileRead.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "engine/device/FileWrite.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/SceneFileText.h"

namespace engine::scenefile {
namespace {

const char* const kNodeKeys[] = {"id",       "name",     "tag",   "layer",      "active",
                                 "position", "rotation", "scale", "components", "children"};
const char* const kComponentKeys[] = {"id", "type", "enabled", "fields"};

template <std::size_t N>
void refuseUnknownKeys(const Json& object, const char* const (&known)[N], LoadContext& ctx) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      ctx.push(it.key());
      ctx.fail("unknown member \"" + it.key() + "\"");
    }
  }
}

struct PendingFields {
  SceneComponent* component;
  const TypeInfo* type;
  const Json* fields;
  std::vector<std::string> place;  // steps of the place of "fields", for messages
};

// One lookup per member (contains() then operator[] would search the object twice).
const Json* member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Phase 1: create the nodes and components, register their ids.
// A root of what is loaded is created inactive (its wanted flag goes to *rootActive), so that no
// component is enabled before its fields are read; the caller activates it afterwards.
void createNode(Scene& scene, SceneNode* parent, const Json& j, LoadContext& ctx, std::vector<PendingFields>& pending,
                std::vector<SceneNode*>& created, bool* rootActive = nullptr, int depth = 1) {
  ctx.expect(j.is_object(), "a node object", j);
  // One call per level: the bound keeps a document handed in directly from exhausting the stack.
  if (depth > kMaxNodeDepth) ctx.fail("nodes are nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
  refuseUnknownKeys(j, kNodeKeys, ctx);
  std::string name;
  if (const Json* v = member(j, "name")) {
    ctx.push("name");
    FieldCodec<std::string>::load(name, *v, ctx);
    ctx.pop();
  }
  SceneNode& node = scene.createNode(name, parent);
  created.push_back(&node);
  if (rootActive) {
    *rootActive = true;
    node.setActive(false);
  }
  if (const Json* v = member(j, "id")) {
    ctx.push("id");
    ctx.expect(v->is_number_integer() && v->get<std::int64_t>() > 0, "a positive integer id", *v);
    ctx.assign(v->get<std::int64_t>(), node);
    ctx.pop();
  }
  if (const Json* v = member(j, "tag")) {
    ctx.push("tag");
    std::string tag;
    FieldCodec<std::string>::load(tag, *v, ctx);
    node.setTag(tag);
    ctx.pop();
  }
  if (const Json* v = member(j, "layer")) {
    ctx.push("layer");
    int layer = 0;
    FieldCodec<int>::load(layer, *v, ctx);
    if (layer < 0 || layer > 31) ctx.fail("a layer must lie in 0..31, got " + std::to_string(layer));
    node.setLayer(layer);
    ctx.pop();
  }
  if (const Json* v = member(j, "position")) {
    ctx.push("position");
    Vec3 p;
    FieldCodec<Vec3>::load(p, *v, ctx);
    node.setLocalPosition(p);
    ctx.pop();
  }
  if (const Json* v = member(j, "rotation")) {
    ctx.push("rotation");
    Quat q;
    FieldCodec<Quat>::load(q, *v, ctx);
    node.setLocalRotation(q);
    ctx.pop();
  }
  if (const Json* v = member(j, "scale")) {
    ctx.push("scale");
    Vec3 s;
    FieldCodec<Vec3>::load(s, *v, ctx);
    node.setLocalScale(s);
    ctx.pop();
  }
  if (const Json* v = member(j, "active")) {
    ctx.push("active");
    bool active = true;
    FieldCodec<bool>::load(active, *v, ctx);
    ctx.pop();
    if (rootActive) *rootActive = active;
    else node.setActive(active);
  }
  if (const Json* components = member(j, "components")) {
    ctx.push("components");
    const Json& list = *components;
    ctx.expect(list.is_array(), "an array of components", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      ctx.push(std::to_string(i));
      const Json& c = list[i];
      const Json* typeJson = c.is_object() ? member(c, "type") : nullptr;
      ctx.expect(typeJson && typeJson->is_string(), "a component {\"type\": name, ...}", c);
      refuseUnknownKeys(c, kComponentKeys, ctx);
      const std::string& typeName = typeJson->get_ref<const std::string&>();
      const TypeInfo* type = TypeRegistry::find(typeName);
      if (!type || !type->create) {
        ctx.push("type");
        ctx.fail("unknown component type \"" + typeName + "\"");
      }
      std::unique_ptr<SceneComponent> comp = type->create();
      if (const Json* v = member(c, "enabled")) {
        ctx.push("enabled");
        bool enabled = true;
        FieldCodec<bool>::load(enabled, *v, ctx);
        comp->setEnabled(enabled);
        ctx.pop();
      }
      SceneComponent& added = node.addComponent(std::move(comp));
      if (const Json* v = member(c, "id")) {
        ctx.push("id");
        ctx.expect(v->is_number_integer() && v->get<std::int64_t>() > 0, "a positive integer id", *v);
        ctx.assign(v->get<std::int64_t>(), added);
        ctx.pop();
      }
      if (const Json* fields = member(c, "fields")) {
        ctx.push("fields");
        pending.push_back({&added, type, fields, ctx.placeSteps()});
        ctx.pop();
      }
      ctx.pop();
    }
    ctx.pop();
  }
  if (const Json* children = member(j, "children")) {
    ctx.push("children");
    const Json& list = *children;
    ctx.expect(list.is_array(), "an array of nodes", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      ctx.push(std::to_string(i));
      createNode(scene, &node, list[i], ctx, pending, created, nullptr, depth + 1);
      ctx.pop();
    }
    ctx.pop();
  }
}

// Phase 2: read the fields, now that every id of the file is known. Each component's fields are
// read at the place recorded in phase 1; the context's own place is restored afterwards.
void loadPendingFields(std::vector<PendingFields>& pending, LoadContext& ctx) {
  std::vector<std::string> outer = ctx.placeSteps();
  for (PendingFields& p : pending) {
    ctx.setPlaceSteps(std::move(p.place));
    loadFields(*p.type, p.type->fromComponent(p.component), *p.fields, ctx);
    p.component->onValidate();
  }
  ctx.setPlaceSteps(std::move(outer));
}

void readSettings(const Json& s, LoadContext& ctx) {
  ctx.push("settings");
  ctx.expect(s.is_object(), "an object of settings", s);
  for (auto it = s.begin(); it != s.end(); ++it) {
    ctx.push(it.key());
    if (it.key() == "targetFrameRate") {
      int fps = 60;
      FieldCodec<int>::load(fps, it.value(), ctx);
      if (Engine* e = Engine::tryCurrent()) e->time().targetFrameRate = fps;
    } else if (it.key() == "fixedDeltaTime") {
      float dt = 0.02f;
      FieldCodec<float>::load(dt, it.value(), ctx);
      if (dt <= 0) ctx.fail("fixedDeltaTime must be positive");
      if (Engine* e = Engine::tryCurrent()) e->time().fixedDeltaTime = dt;
    } else {
      ctx.fail("unknown setting \"" + it.key() + "\"");
    }
    ctx.pop();
  }
  ctx.pop();
}

// Writing ---------------------------------------------------------------------------------------

void assignIds(const SceneNode& node, SaveContext& ctx, std::int64_t& next) {
  ctx.assign(node, next++);
  for (const auto& c : node.components()) ctx.assign(*c, next++);
  for (const auto& ch : node.children()) assignIds(*ch, ctx, next);
}

Json saveNode(const SceneNode& node, SaveContext& ctx) {
  Json j;
  j["id"] = ctx.fileIdOf(node);
  j["name"] = node.name();
  if (node.tag() != "Untagged") j["tag"] = node.tag();
  if (node.layer() != 0) j["layer"] = node.layer();
  if (!node.activeSelf()) j["active"] = false;
  Vec3 p = node.localPosition();
  Quat r = node.localRotation();
  Vec3 s = node.localScale();
  j["position"] = Json::array({ctx.real(p.x), ctx.real(p.y), ctx.real(p.z)});
  j["rotation"] = Json::array({ctx.real(r.x), ctx.real(r.y), ctx.real(r.z), ctx.real(r.w)});
  j["scale"] = Json::array({ctx.real(s.x), ctx.real(s.y), ctx.real(s.z)});
  Json comps = Json::array();
  for (const auto& c : node.components()) {
    const TypeInfo* type = TypeRegistry::of(*c);
    if (!type) continue;  // unregistered helpers are not part of scene files
    Json cj;
    cj["id"] = ctx.fileIdOf(*c);
    cj["type"] = type->name;
    if (!c->enabled()) cj["enabled"] = false;
    try {
      cj["fields"] = saveFields(*type, type->fromComponent(c.get()), ctx);
    } catch (NonFiniteNumberError& e) {
      e.enclose(node.path() + "/" + type->name);
      throw;
    }
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json kids = Json::array();
  for (const auto& ch : node.children()) kids.push_back(saveNode(*ch, ctx));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

void loadDocument(Scene& scene, SceneNode* parent, const Json& document, LoadContext& ctx,
                  std::vector<SceneNode*>& created) {
  ctx.expect(document.is_object(), "a scene object {\"nodes\": [...]}", document);
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "name" && it.key() != "settings" && it.key() != "nodes") {
      ctx.push(it.key());
      ctx.fail("unknown member \"" + it.key() + "\"");
    }
  if (const Json* settings = member(document, "settings")) readSettings(*settings, ctx);
  const Json* nodesJson = member(document, "nodes");
  if (!nodesJson) return;
  const Json& nodes = *nodesJson;
  ctx.push("nodes");
  ctx.expect(nodes.is_array(), "an array of nodes", nodes);
  std::vector<PendingFields> pending;
  std::vector<std::pair<SceneNode*, bool>> roots;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    ctx.push(std::to_string(i));
    bool active = true;
    std::size_t first = created.size();
    createNode(scene, parent, nodes[i], ctx, pending, created, &active);
    roots.emplace_back(created[first], active);
    ctx.pop();
  }
  ctx.pop();
  loadPendingFields(pending, ctx);
  for (auto& [node, active] : roots) node->setActive(active);
}

Json saveScene(const Scene& scene, bool shortFloats, bool finiteOnly = false, bool frameRate = true) {
  SaveContext ctx(false);
  ctx.setShortFloats(shortFloats);
  ctx.setFiniteOnly(finiteOnly);
  std::int64_t next = 1;
  for (const auto& r : scene.roots()) assignIds(*r, ctx, next);
  Json doc;
  doc["name"] = scene.name();
  if (Engine* e = Engine::tryCurrent()) {
    doc["settings"] = Json{{"fixedDeltaTime", ctx.real(e->time().fixedDeltaTime)}};
    if (frameRate) doc["settings"]["targetFrameRate"] = e->time().targetFrameRate;
  }
  Json nodes = Json::array();
  for (const auto& r : scene.roots()) nodes.push_back(saveNode(*r, ctx));
  doc["nodes"] = std::move(nodes);
  return doc;
}

// Cloning -----------------------------------------------------------------------------------------
//
// A clone copies the part directly, through the same field declarations, in the order a text
// clone reads it back: each node with its settings and components, then its children; then the
// components' fields and onValidate, in the same order. Object ids, the scene's order and every
// value come out as writing the part to JSON and reading it back would make them.

struct PendingCopy {
  const SceneComponent* from;
  SceneComponent* to;
  const TypeInfo* type;
};

// The lists of one clone, kept between clones for their room, as CloneContext keeps its own.
struct CloneLists {
  std::vector<PendingCopy> pending;
  std::vector<SceneNode*> created;
  static std::vector<PendingCopy>& keptPending() {
    thread_local std::vector<PendingCopy> kept;
    return kept;
  }
  static std::vector<SceneNode*>& keptCreated() {
    thread_local std::vector<SceneNode*> kept;
    return kept;
  }
  CloneLists() {
    pending.swap(keptPending());
    created.swap(keptCreated());
  }
  ~CloneLists() {
    pending.clear();
    created.clear();
    if (pending.capacity() > keptPending().capacity()) keptPending().swap(pending);
    if (created.capacity() > keptCreated().capacity()) keptCreated().swap(created);
  }
};

void copyNode(Scene& scene, SceneNode* parent, const SceneNode& from, CloneContext& ctx,
              std::vector<PendingCopy>& pending, std::vector<SceneNode*>& created, bool* rootActive = nullptr,
              int depth = 1) {
  if (depth > kMaxNodeDepth) throw CloneRefused{};
  SceneNode& node = scene.createNode(from.name(), parent);
  created.push_back(&node);
  ctx.add(from, &node);
  if (rootActive) {
    *rootActive = true;
    node.setActive(false);
  }
  if (from.tag() != "Untagged") node.setTag(from.tag());
  if (from.layer() != 0) node.setLayer(from.layer());
  Vec3 position, scale;
  Quat rotation;
  FieldCodec<Vec3>::copy(from.localPosition(), position, ctx);
  node.setLocalPosition(position);
  FieldCodec<Quat>::copy(from.localRotation(), rotation, ctx);
  node.setLocalRotation(rotation);
  FieldCodec<Vec3>::copy(from.localScale(), scale, ctx);
  node.setLocalScale(scale);
  if (!from.activeSelf()) {
    if (rootActive) *rootActive = false;
    else node.setActive(false);
  }
  for (const auto& c : from.components()) {
    const TypeInfo* type = TypeRegistry::of(*c);
    if (!type) {
      ctx.add(*c, nullptr);  // unregistered helpers are not part of scene files
      continue;
    }
    if (!type->create) throw CloneRefused{};
    std::unique_ptr<SceneComponent> comp = type->create();
    if (!c->enabled()) comp->setEnabled(false);
    SceneComponent& added = node.addComponent(std::move(comp));
    ctx.add(*c, &added);
    pending.push_back({c.get(), &added, type});
  }
  for (const auto& ch : from.children()) copyNode(scene, &node, *ch, ctx, pending, created, nullptr, depth + 1);
}

void destroyCreated(std::vector<SceneNode*>& created) {
  // Roots of what was created (children go with them), newest first.
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    SceneNode* n = *it;
    if (!n->isDestroyed()) Objects::destroyImmediate(*n);
  }
}

}  // namespace

void load(Scene& scene, const Json& document, const std::string& fileName) {
  LoadContext ctx(fileName);
  std::vector<SceneNode*> created;
  try {
    loadDocument(scene, nullptr, document, ctx, created);
  } catch (...) {
    destroyCreated(created);
    throw;
  }
}

void loadFile(Scene& scene, const std::filesystem::path& file) {
  // Regular files only, and none above the limit: a FIFO would block the reader, a device or a
  // huge file fill the memory before anything could be refused.
  files::ReadResult read = files::readRegularFile(file, kMaxSceneBytes, "a scene file");
  if (read.status == files::ReadStatus::Missing)
    throw SceneFileError(file.string(), "", "the file cannot be opened: no such file");
  if (read.status != files::ReadStatus::Read) throw SceneFileError(file.string(), "", read.problem);
  load(scene, parse(read.text, file.string()), file.string());
}

Json save(const Scene& scene) { return saveScene(scene, false); }

void saveFile(const Scene& scene, const std::filesystem::path& file, const SaveFileOptions& options) {
  // A NaN or infinity would come out as null, which no load accepts: refuse before writing.
  Json doc;
  try {
    doc = saveScene(scene, true, true, options.targetFrameRate);
  } catch (const NonFiniteNumberError& e) {
    throw SceneFileError(file.string(), e.place(), "the number is not finite and cannot be stored; nothing was written");
  }
  std::string text;
  detail::writeText(doc, 0, text);
  text += '\n';
  // Through a temporary of our own and a rename; a refused rename (a folder of that name)
  // leaves nothing behind.
  std::string problem;
  if (!files::replaceFile(file, text, problem))
    throw std::runtime_error(file.string() + ": cannot be written: " + problem);
}

namespace {
// The last steps of every clone: where it stands, and whether it is active like its original.
SceneNode& finishClone(SceneNode& copy, const SceneNode& original, bool worldPositionStays, bool wasActive) {
  if (worldPositionStays) {
    copy.setPosition(original.position());
    copy.setRotation(original.rotation());
  }
  if (wasActive) copy.setActive(true);
  return copy;
}
}  // namespace

SceneNode& instantiateThroughText(const SceneNode& original, SceneNode* parent, bool worldPositionStays) {
  if (original.isDestroyed()) throw MissingReferenceError("the object to clone has been destroyed");
  // One declaration serves: the copy is written with the same field codecs as a scene file,
  // references inside the copied part by file id, those outside by engine id.
  SaveContext sctx(true);
  std::int64_t next = 1;
  assignIds(original, sctx, next);
  Json nodeJson = saveNode(original, sctx);
  Scene& scene = parent ? parent->scene() : original.scene();
  LoadContext lctx("clone of " + original.path());
  std::vector<PendingFields> pending;
  std::vector<SceneNode*> created;
  bool wasActive = true;
  try {
    createNode(scene, parent, nodeJson, lctx, pending, created, &wasActive);
    loadPendingFields(pending, lctx);
  } catch (...) {
    destroyCreated(created);
    throw;
  }
  return finishClone(*created.front(), original, worldPositionStays, wasActive);
}

SceneNode& instantiate(const SceneNode& original, SceneNode* parent, bool worldPositionStays) {
  if (original.isDestroyed()) throw MissingReferenceError("the object to clone has been destroyed");
  // A copy placed inside its own original would grow the tree being copied: the text, written
  // whole before anything is made, serves that case.
  for (const SceneNode* n = parent; n; n = n->parent())
    if (n == &original) return instantiateThroughText(original, parent, worldPositionStays);
  Scene& scene = parent ? parent->scene() : original.scene();
  CloneContext ctx;
  CloneLists lists;
  std::vector<PendingCopy>& pending = lists.pending;
  std::vector<SceneNode*>& created = lists.created;
  bool wasActive = true;
  try {
    copyNode(scene, parent, original, ctx, pending, created, &wasActive);
    ctx.seal();
    for (const PendingCopy& p : pending) {
      copyFields(*p.type, p.type->fromComponent(const_cast<SceneComponent*>(p.from)), p.type->fromComponent(p.to), ctx);
      p.to->onValidate();
    }
  } catch (const CloneRefused&) {
    // Something the text would refuse: made again through it, which reports why.
    destroyCreated(created);
    return instantiateThroughText(original, parent, worldPositionStays);
  } catch (const SceneFileError&) {
    destroyCreated(created);
    return instantiateThroughText(original, parent, worldPositionStays);
  } catch (...) {
    destroyCreated(created);
    throw;
  }
  return finishClone(*created.front(), original, worldPositionStays, wasActive);
}

SceneNode& instantiate(const SceneNode& original, Vec3 position, Quat rotation, SceneNode* parent) {
  SceneNode& copy = instantiate(original, parent, false);
  copy.setPosition(position);
  copy.setRotation(rotation);
  return copy;
}

}  // namespace engine::scenefile
