#include "engine/scene/SceneFile.h"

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

void loadDocument(Scene& scene, SceneNode* parent, const Json& document, LoadContext& ctx, std::vector<SceneNode*>& created) {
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

// Text for people and for a quick load: a value whose one-line form fits in kTextWidth columns
// stays on one line ("position": [0, 1.5, 0]), larger ones open up with two-space indents. Deep
// pretty-printing of every number made most of a level file indentation.
constexpr std::size_t kTextWidth = 100;

// Appends the one-line form of `j`; false (with `out` cut short) once it passes `limit` bytes.
bool writeOneLine(const Json& j, std::string& out, std::size_t limit) {
  if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      out += Json(it.key()).dump();
      out += ": ";
      if (out.size() > limit || !writeOneLine(it.value(), out, limit)) return false;
    }
    out += '}';
  } else if (j.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      if (out.size() > limit || !writeOneLine(j[i], out, limit)) return false;
    }
    out += ']';
  } else {
    out += j.dump();
  }
  return out.size() <= limit;
}

// `column` is where the value starts on its line; `indent` the indent of that line.
void writeText(const Json& j, std::size_t indent, std::string& out, std::size_t column = 0) {
  const std::size_t start = out.size();
  if (column < kTextWidth && writeOneLine(j, out, start + (kTextWidth - column))) return;
  out.resize(start);
  if (!(j.is_object() || j.is_array()) || j.empty()) {
    out += j.dump();
    return;
  }
  const std::string pad(indent + 2, ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    std::size_t col = pad.size();
    if (j.is_object()) {
      std::string key = Json(it.key()).dump() + ": ";
      out += key;
      col += key.size();
    }
    writeText(*it, indent + 2, out, col);
  }
  out += '\n';
  out.append(indent, ' ');
  out += j.is_object() ? '}' : ']';
}

void destroyCreated(std::vector<SceneNode*>& created) {
  // Roots of what was created (children go with them), newest first.
  for (auto it = created.rbegin(); it != created.rend(); ++it) {
    SceneNode* n = *it;
    if (!n->isDestroyed()) Objects::destroyImmediate(*n);
  }
}

// A quick reader for the plain JSON that scene files are made of. It builds the same document
// the general parser would, and gives up (returns false) on anything it does not handle itself:
// every error, \u escapes, bytes outside ASCII, numbers out of range, repeated keys, deep
// nesting. The caller then runs the general parser, which decides and words any error, so the
// accepted language and the messages are those of the general parser.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool read(Json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;  // '{'
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      Json v;
      if (!value(v, depth)) return false;
      const std::size_t before = members.size();
      members.emplace_hint(members.end(), std::move(key), std::move(v));  // written sorted: O(1)
      if (members.size() == before) return false;                        // a repeated key
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      return true;
    }
  }

  bool array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;  // '['
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      items.emplace_back();
      if (!value(items.back(), depth)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return true;
    }
  }

  bool string(std::string& out) {
    ++p_;  // '"'
    const char* run = p_;
    for (;;) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u and malformed escapes
      }
      run = ++p_;
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar; integers become signed (negative) or unsigned values, others doubles.
  bool number(Json& out) {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (integer && *start == '-') {
      std::int64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      out = v;
    } else if (integer) {
      std::uint64_t v = 0;
      auto r = std::from_chars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_) return false;
      out = v;
    } else {
      double v = 0;
      auto r = floatFromChars(start, p_, v);
      if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
      out = v;
    }
    return true;
  }

  const char* p_;
  const char* end_;
};

// "line L, column C" of the byte at `offset` (0-based).
std::string lineAndColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The offset of the first bracket that opens a level deeper than kMaxDepth, or npos. Brackets
// inside strings do not count; the text need not be valid JSON.
std::size_t firstTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

}  // namespace

bool quickParse(std::string_view text, Json& out) { return QuickReader(text).read(out); }

Json parse(const std::string& text, const std::string& fileName) {
  {
    Json quick;
    if (QuickReader(text).read(quick)) return quick;
  }
  // The general parser reads any depth, but what comes after (messages, loading, writing the
  // scene back) recurses once per level: a deeper document is refused here.
  if (const std::size_t deep = firstTooDeep(text); deep != std::string::npos)
    throw SceneFileError(fileName, lineAndColumn(text, deep),
                         "the document is nested deeper than " + std::to_string(kMaxDepth) + " levels");
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    auto pos = what.find("syntax error");
    throw SceneFileError(fileName, lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0),
                         "JSON " + (pos != std::string::npos ? what.substr(pos) : what));
  } catch (const Json::exception& e) {
    // A number too large for a double, and the like: refused as a bad file, not a crash.
    throw SceneFileError(fileName, "", std::string("JSON: ") + e.what());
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
  // A folder opens as a stream that reads nothing, which would pass for a syntax error at line 1.
  std::error_code folderEc;
  if (std::filesystem::is_directory(file, folderEc))
    throw SceneFileError(file.string(), "", "is a folder, not a scene file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneFileError(file.string(), "", "the file cannot be opened");
  // Read in large pieces straight into the text (a stringstream copies it twice); the size is
  // only a hint, so odd files (a directory, a pipe) read as they always did.
  std::string text;
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) text.reserve(static_cast<std::size_t>(size));
  }
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  load(scene, parse(text, file.string()), file.string());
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
  writeText(doc, 0, text);
  text += '\n';
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  // A new file of our own, never a link someone left under the temporary's name.
  const int fd = files::openFresh(tmp);
  if (fd < 0) throw std::runtime_error(tmp.string() + ": cannot be written: " + std::strerror(errno));
  const bool written = files::writeAll(fd, text);
  const int writeErrno = errno;
  if (::close(fd) != 0 || !written) {
    const std::string why = std::strerror(written ? errno : writeErrno);
    ::unlink(tmp.c_str());
    throw std::runtime_error(tmp.string() + ": write failed: " + why);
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
    loadPendingFields(pending, lctx);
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
