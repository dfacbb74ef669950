#include "engine/scene/SceneFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneComponent.h"

namespace engine::scenefile {
namespace {

const char* const kNodeKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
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
  std::string place;  // for messages
};

// Phase 1: create the nodes and components, register their ids.
// A root of what is loaded is created inactive (its wanted flag goes to *rootActive), so that no
// component is enabled before its fields are read; the caller activates it afterwards.
void createNode(Scene& scene, SceneNode* parent, const Json& j, LoadContext& ctx, std::vector<PendingFields>& pending,
                std::vector<SceneNode*>& created, bool* rootActive = nullptr) {
  ctx.expect(j.is_object(), "a node object", j);
  refuseUnknownKeys(j, kNodeKeys, ctx);
  std::string name;
  if (j.contains("name")) {
    ctx.push("name");
    FieldCodec<std::string>::load(name, j["name"], ctx);
    ctx.pop();
  }
  SceneNode& node = scene.createNode(name, parent);
  created.push_back(&node);
  if (rootActive) {
    *rootActive = true;
    node.setActive(false);
  }
  if (j.contains("id")) {
    ctx.push("id");
    ctx.expect(j["id"].is_number_integer() && j["id"].get<std::int64_t>() > 0, "a positive integer id", j["id"]);
    ctx.assign(j["id"].get<std::int64_t>(), node);
    ctx.pop();
  }
  if (j.contains("tag")) {
    ctx.push("tag");
    std::string tag;
    FieldCodec<std::string>::load(tag, j["tag"], ctx);
    node.setTag(tag);
    ctx.pop();
  }
  if (j.contains("layer")) {
    ctx.push("layer");
    int layer = 0;
    FieldCodec<int>::load(layer, j["layer"], ctx);
    if (layer < 0 || layer > 31) ctx.fail("a layer must lie in 0..31, got " + std::to_string(layer));
    node.setLayer(layer);
    ctx.pop();
  }
  if (j.contains("position")) {
    ctx.push("position");
    Vec3 p;
    FieldCodec<Vec3>::load(p, j["position"], ctx);
    node.setLocalPosition(p);
    ctx.pop();
  }
  if (j.contains("rotation")) {
    ctx.push("rotation");
    Quat q;
    FieldCodec<Quat>::load(q, j["rotation"], ctx);
    node.setLocalRotation(q);
    ctx.pop();
  }
  if (j.contains("scale")) {
    ctx.push("scale");
    Vec3 s;
    FieldCodec<Vec3>::load(s, j["scale"], ctx);
    node.setLocalScale(s);
    ctx.pop();
  }
  if (j.contains("active")) {
    ctx.push("active");
    bool active = true;
    FieldCodec<bool>::load(active, j["active"], ctx);
    ctx.pop();
    if (rootActive) *rootActive = active;
    else node.setActive(active);
  }
  if (j.contains("components")) {
    ctx.push("components");
    const Json& list = j["components"];
    ctx.expect(list.is_array(), "an array of components", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      ctx.push(std::to_string(i));
      const Json& c = list[i];
      ctx.expect(c.is_object() && c.contains("type") && c["type"].is_string(), "a component {\"type\": name, ...}", c);
      refuseUnknownKeys(c, kComponentKeys, ctx);
      std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::find(typeName);
      if (!type || !type->create) {
        ctx.push("type");
        ctx.fail("unknown component type \"" + typeName + "\"");
      }
      std::unique_ptr<SceneComponent> comp = type->create();
      if (c.contains("enabled")) {
        ctx.push("enabled");
        bool enabled = true;
        FieldCodec<bool>::load(enabled, c["enabled"], ctx);
        comp->setEnabled(enabled);
        ctx.pop();
      }
      SceneComponent& added = node.addComponent(std::move(comp));
      if (c.contains("id")) {
        ctx.push("id");
        ctx.expect(c["id"].is_number_integer() && c["id"].get<std::int64_t>() > 0, "a positive integer id", c["id"]);
        ctx.assign(c["id"].get<std::int64_t>(), added);
        ctx.pop();
      }
      if (c.contains("fields")) pending.push_back({&added, type, &c["fields"], ctx.place() + "/fields"});
      ctx.pop();
    }
    ctx.pop();
  }
  if (j.contains("children")) {
    ctx.push("children");
    const Json& list = j["children"];
    ctx.expect(list.is_array(), "an array of nodes", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      ctx.push(std::to_string(i));
      createNode(scene, &node, list[i], ctx, pending, created, nullptr);
      ctx.pop();
    }
    ctx.pop();
  }
}

void loadPendingFields(const std::vector<PendingFields>& pending, LoadContext& ctx, const std::string& base) {
  for (const PendingFields& p : pending) {
    LoadContext local = ctx;  // same objects, its own place
    std::string place = p.place.substr(base.size());
    std::stringstream parts(place);
    std::string step;
    while (std::getline(parts, step, '/'))
      if (!step.empty()) local.push(step);
    loadFields(*p.type, p.type->fromComponent(p.component), *p.fields, local);
    p.component->onValidate();
  }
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
  j["position"] = Json::array({p.x, p.y, p.z});
  j["rotation"] = Json::array({r.x, r.y, r.z, r.w});
  j["scale"] = Json::array({s.x, s.y, s.z});
  Json comps = Json::array();
  for (const auto& c : node.components()) {
    const TypeInfo* type = TypeRegistry::of(*c);
    if (!type) continue;  // unregistered helpers are not part of scene files
    Json cj;
    cj["id"] = ctx.fileIdOf(*c);
    cj["type"] = type->name;
    if (!c->enabled()) cj["enabled"] = false;
    cj["fields"] = saveFields(*type, type->fromComponent(c.get()), ctx);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json kids = Json::array();
  for (const auto& ch : node.children()) kids.push_back(saveNode(*ch, ctx));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

void loadDocument(Scene& scene, SceneNode* parent, const Json& document, LoadContext& ctx, std::vector<SceneNode*>& created) {
  ctx.expect(document.is_object(), "a scene object {\"nodes\": [...]}", document);
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "name" && it.key() != "settings" && it.key() != "nodes") {
      ctx.push(it.key());
      ctx.fail("unknown member \"" + it.key() + "\"");
    }
  if (document.contains("settings")) readSettings(document["settings"], ctx);
  if (!document.contains("nodes")) return;
  const Json& nodes = document["nodes"];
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
  loadPendingFields(pending, ctx, ctx.place());
  for (auto& [node, active] : roots) node->setActive(active);
}

void destroyCreated(std::vector<SceneNode*>& created) {
  // Roots of what was created (children go with them), newest first.
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    SceneNode* n = *it;
    if (!n->isDestroyed()) Objects::destroyImmediate(*n);
  }
}

}  // namespace

Json parse(const std::string& text, const std::string& fileName) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Turn the byte offset into line and column.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    auto pos = what.find("syntax error");
    throw SceneFileError(fileName, "line " + std::to_string(line) + ", column " + std::to_string(col),
                         "JSON " + (pos != std::string::npos ? what.substr(pos) : what));
  }
}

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
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneFileError(file.string(), "", "the file cannot be opened");
  std::stringstream buffer;
  buffer << in.rdbuf();
  load(scene, parse(buffer.str(), file.string()), file.string());
}

Json save(const Scene& scene) {
  SaveContext ctx(false);
  std::int64_t next = 1;
  for (const auto& r : scene.roots()) assignIds(*r, ctx, next);
  Json doc;
  doc["name"] = scene.name();
  if (Engine* e = Engine::tryCurrent())
    doc["settings"] = Json{{"targetFrameRate", e->time().targetFrameRate}, {"fixedDeltaTime", e->time().fixedDeltaTime}};
  Json nodes = Json::array();
  for (const auto& r : scene.roots()) nodes.push_back(saveNode(*r, ctx));
  doc["nodes"] = std::move(nodes);
  return doc;
}

void saveFile(const Scene& scene, const std::filesystem::path& file) {
  std::string text = save(scene).dump(2) + "\n";
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(tmp.string() + ": cannot be written");
    out << text;
    out.flush();
    if (!out) throw std::runtime_error(tmp.string() + ": write failed");
  }
  std::filesystem::rename(tmp, file);
}

SceneNode& instantiate(const SceneNode& original, SceneNode* parent, bool worldPositionStays) {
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
    loadPendingFields(pending, lctx, lctx.place());
  } catch (...) {
    destroyCreated(created);
    throw;
  }
  SceneNode& copy = *created.front();
  if (worldPositionStays) {
    copy.setPosition(original.position());
    copy.setRotation(original.rotation());
  }
  if (wasActive) copy.setActive(true);
  return copy;
}

SceneNode& instantiate(const SceneNode& original, Vec3 position, Quat rotation, SceneNode* parent) {
  SceneNode& copy = instantiate(original, parent, false);
  copy.setPosition(position);
  copy.setRotation(rotation);
  return copy;
}

}  // namespace engine::scenefile
