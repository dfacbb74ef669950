/*
 * Keeps the table of described types and carries their field values to JSON, back from JSON, or
 * straight from one object to another. saveFields, loadFields and copyFields go through a type's
 * field list and let each field's codec do the work. The context passed along turns object
 * pointers into ids or copies and names the place of an error. Ids must be assigned before
 * references are resolved, and a clone's pairs must be added and sealed before remap is called.
 */
#include "engine/scene/Reflection.h"

#include <algorithm>
#include <charconv>

#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/scene/SceneComponent.h"

namespace engine {
namespace {

// Hashes any string-like key, so that lookups by string_view build no std::string.
struct NameHash {
  using is_transparent = void;
  // The standard gives a std::string and a string_view of the same text the same hash, so an entry
  // stored under a string is found by a view.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Owns each TypeInfo through a unique_ptr, so the raw pointers in both maps stay valid when the
// vector grows and moves its elements.
struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};

Registry& registry() {
  // Created on first use, so registration works even from another static initialiser, and not
  // deleted, so lookups still work while statics are destroyed at exit.
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
  for (const auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  Registry& r = registry();
  // Taken before info is moved away. The move hands over ownership only, and the object stays at
  // its address.
  TypeInfo& ref = *info;
  r.byName[ref.name] = &ref;
  r.byType[ref.type] = &ref;
  r.types.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto it = registry().byName.find(name);
  return it == registry().byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
  auto it = registry().byType.find(type);
  return it == registry().byType.end() ? nullptr : it->second;
}

// typeid on a polymorphic reference gives the dynamic type. The match is exact: a component whose
// own class is not registered yields null, even when a base class of it is registered.
const TypeInfo* TypeRegistry::of(const SceneComponent& component) { return find(std::type_index(typeid(component))); }

std::vector<const TypeInfo*> TypeRegistry::all() {
  std::vector<const TypeInfo*> out;
  for (const auto& t : registry().types) out.push_back(t.get());
  return out;
}

// --- contexts -----------------------------------------------------------------------------------

namespace {

// A member name may hold any character, NUL included ("\u0000"): control characters are shown
// escaped, so that a message is one line and never cut short where it is printed as C text.
std::string printable(std::string text) {
  std::string out;
  for (const char ch : text) {
    // As unsigned, the bytes of a UTF-8 character (0x80 and up) pass the test below and are kept.
    // As a signed char they would be negative and be escaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
      continue;
    }
    static const char* const kHex = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace

// The base class is built first and reads copies of the three strings, so the moves into the
// members cannot empty one before the message has used it. An empty place is left out together
// with its colon.
SceneFileError::SceneFileError(std::string file, std::string place, std::string reason)
    : std::runtime_error(printable(file) + ": " + (place.empty() ? "" : printable(place) + ": ") + printable(reason)),
      file_(std::move(file)),
      place_(printable(std::move(place))),
      reason_(printable(std::move(reason))) {}

// Zero stands for "no id", and refTo tests for it, so an object assigned the id 0 would be treated
// as outside the saved part.
std::int64_t SaveContext::fileIdOf(const Object& object) const {
  auto it = ids_.find(&object);
  return it == ids_.end() ? 0 : it->second;
}

// Tries the file id first, so that an object inside the saved part is named by its place in the
// file and not by its runtime id. Null and destroyed objects both become JSON null.
Json SaveContext::refTo(const Object* object) const {
  if (object == nullptr || object->isDestroyed()) return nullptr;
  if (std::int64_t id = fileIdOf(*object)) return Json{{"ref", id}};
  if (allowExternal_) return Json{{"oid", object->id()}};
  return nullptr;  // a reference leaving the saved part cannot be written
}

Json SaveContext::real(double v) const {
  if (finiteOnly_ && !std::isfinite(v)) throw NonFiniteNumberError();
  return v;
}

Json SaveContext::real(float v) const {
  // Infinity and NaN have no short text form, so the double version decides whether to throw or to
  // pass them on.
  if (!std::isfinite(v)) return real(static_cast<double>(v));
  if (!shortFloats_) return static_cast<double>(v);
  char text[32];
  // Widening 0.1f directly would give 0.10000000149011612. Going through the shortest text gives
  // the double 0.1, which still narrows to the same float.
  auto written = floatToChars(text, text + sizeof text, v);  // shortest form that names v
  double d = 0;
  auto read = floatFromChars(text, written.ptr, d);
  // Reading goes decimal -> double -> float; keep the exact value if that double rounding ever
  // lands on another float.
  if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(d) != v) return static_cast<double>(v);
  return d;
}

// Must have run for the objects of a file before fields are loaded: resolve looks an id up at
// once, so a reference to an object not yet assigned is reported as dangling.
void LoadContext::assign(std::int64_t fileId, Object& object) {
  if (!objects_.emplace(fileId, &object).second) fail("the id " + std::to_string(fileId) + " is used twice");
}

Object* LoadContext::objectWithFileId(std::int64_t fileId) const {
  auto it = objects_.find(fileId);
  return it == objects_.end() ? nullptr : it->second;
}

// Returns an object or throws, and never returns null. JSON null is refused too, so a caller that
// permits it has to test for it first. The object must have exactly one key: "ref" is looked up
// among the ids of this load, "oid" among the objects alive by runtime id.
Object* LoadContext::resolve(const Json& value) {
  if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_number_integer()) {
    auto id = value["ref"].get<std::int64_t>();
    Object* o = objectWithFileId(id);
    if (!o) fail("dangling reference: no node or component has the id " + std::to_string(id));
    return o;
  }
  if (value.is_object() && value.size() == 1 && value.contains("oid") && value["oid"].is_number_integer()) {
    Object* o = Object::find(value["oid"].get<ObjectId>());
    if (!o) fail("dangling reference: the object " + value["oid"].dump() + " no longer exists");
    return o;
  }
  fail("expected a reference {\"ref\": id} or null, got " + jsonPreview(value));
}

// Joins the steps that are pushed at this moment: index 2 inside the field keys gives /keys/2.
// Each push therefore needs its pop once the part is read, or later errors would name a wrong
// place.
std::string LoadContext::place() const {
  std::string out;
  for (const auto& s : place_) out += "/" + s;
  return out;
}

void LoadContext::fail(const std::string& reason) const { throw SceneFileError(file_, place(), reason); }

namespace {

// Appends the one-line form of `j` until `out` passes `limit` bytes. Every level of nesting
// writes a bracket before it goes deeper, so the recursion is no deeper than `limit`.
bool appendPreview(const Json& j, std::string& out, std::size_t limit) {
  if (out.size() > limit) return false;
  if (j.is_object() || j.is_array()) {
    const bool object = j.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      if (object) {
        // The key is cut before it is escaped, so a very long name is not processed whole for a
        // short preview.
        out += Json(it.key().substr(0, limit)).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ": ";
      }
      if (!appendPreview(*it, out, limit)) return false;
    }
    out += object ? '}' : ']';
  } else if (j.is_string()) {
    // Cut at `limit` bytes, which may split a character: shown as U+FFFD, never thrown over.
    out += Json(j.get_ref<const std::string&>().substr(0, limit)).dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    out += j.dump();
  }
  return out.size() <= limit;
}

}  // namespace

std::string jsonPreview(const Json& value, std::size_t width) {
  std::string shown;
  const bool whole = appendPreview(value, shown, width);
  // With width 10, a longer text keeps 7 bytes and gains three dots. A width of 3 or less leaves
  // just the dots.
  if (!whole || shown.size() > width) shown = shown.substr(0, width > 3 ? width - 3 : 0) + "...";
  return shown;
}

// The JSON parser keeps non-negative integers as unsigned and negative ones as signed, so each
// kind is compared in its own type. A number written with a fraction, such as 3.0, is a float and
// gives nullopt.
std::optional<long long> integerIn(const Json& j, long long lo, long long hi) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<unsigned long long>();
    // The signs of hi and lo are tested before the casts, because a negative bound cast to
    // unsigned becomes huge: hi = -1 would let everything pass and lo = -1 would refuse nearly
    // everything.
    if (hi < 0 || u > static_cast<unsigned long long>(hi) || (lo > 0 && u < static_cast<unsigned long long>(lo)))
      return std::nullopt;
    return static_cast<long long>(u);
  }
  if (!j.is_number_integer()) return std::nullopt;
  const auto n = j.get<long long>();
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

void LoadContext::expect(bool ok, const char* expected, const Json& got) const {
  if (ok) return;
  fail(std::string("wrong type: expected ") + expected + ", got " + jsonPreview(got));
}

float LoadContext::finiteFloat(const Json& number) const {
  // Narrowed first: a double such as 1e39 is finite but becomes an infinite float.
  const float f = static_cast<float>(number.get<double>());
  if (!std::isfinite(f)) fail("the number " + jsonPreview(number) + " is not a finite float");
  return f;
}

// --- codecs -------------------------------------------------------------------------------------

void loadNumbers(const Json& j, LoadContext& c, float* out, int count) {
  // The message is built only when refusing: this runs for every vector of a scene.
  if (!j.is_array() || static_cast<int>(j.size()) != count)
    c.expect(false, (std::string("an array of ") + std::to_string(count) + " numbers").c_str(), j);
  // Room for four, so count must not exceed 4. The numbers are gathered here first, so that a bad
  // element leaves out untouched.
  float tmp[4];
  for (int i = 0; i < count; ++i) {
    c.expect(j[i].is_number(), "a number", j[i]);
    tmp[i] = c.finiteFloat(j[i]);
  }
  for (int i = 0; i < count; ++i) out[i] = tmp[i];
}

void FieldCodec<AssetPath>::load(AssetPath& v, const Json& j, LoadContext& c) {
  c.expect(j.is_string(), "a path string", j);
  std::string p = j.get<std::string>();
  // An empty path is accepted without being resolved. Any other must resolve, and v is assigned
  // only afterwards, so a refusal keeps the old value.
  if (!p.empty()) {
    std::string why;
    if (!paths::resolveAsset(p, &why)) c.fail("the path \"" + p + "\" is refused: " + why);
  }
  v.path = std::move(p);
}

namespace {

// Four numbers as a unit rotation; false when they are too short to give one. Shared by the
// reader and the clone, so that both give the very same floats.
bool normalisedQuat(const float q[4], Quat& out) {
  Quat r{q[0], q[1], q[2], q[3]};
  float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  // Dividing by a length this close to zero would give meaningless or infinite parts. For
  // comparison, {0, 0, 0, 2} has length 2 and becomes {0, 0, 0, 1}.
  if (n < 1e-6f) return false;
  out = Quat{r.x / n, r.y / n, r.z / n, r.w / n};
  return true;
}

}  // namespace

void FieldCodec<Quat>::load(Quat& v, const Json& j, LoadContext& c) {
  // Three numbers are Euler angles and four are the quaternion x, y, z, w, which need not have
  // unit length. loadNumbers fills e through the address of x, so x, y and z must lie next to each
  // other in Vec3.
  if (j.is_array() && j.size() == 3) {
    Vec3 e;
    loadNumbers(j, c, &e.x, 3);
    v = Quat::fromEuler(e);
    return;
  }
  float q[4];
  loadNumbers(j, c, q, 4);
  if (!normalisedQuat(q, v)) c.fail("the rotation quaternion has zero length");
}

void FieldCodec<Quat>::copy(const Quat& from, Quat& to, CloneContext&) {
  const float q[4] = {finiteCopy(from.x), finiteCopy(from.y), finiteCopy(from.z), finiteCopy(from.w)};
  if (!normalisedQuat(q, to)) throw CloneRefused{};
}

void FieldCodec<AssetPath>::copy(const AssetPath& from, AssetPath& to, CloneContext&) {
  // Resolved again as the reader does, so that cloning refuses a path that loading would refuse.
  if (!from.path.empty() && !paths::resolveAsset(from.path, nullptr)) throw CloneRefused{};
  to = from;
}

void FieldCodec<Rgba>::load(Rgba& v, const Json& j, LoadContext& c) {
  // Alpha starts at 1, so [0.2, 0.4, 0.6] loads as an opaque colour. Anything that is not an array
  // of three goes to the four-number read, whose error then asks for 4 numbers.
  float f[4] = {0, 0, 0, 1};
  if (j.is_array() && j.size() == 3) loadNumbers(j, c, f, 3);
  else loadNumbers(j, c, f, 4);
  v = Rgba{f[0], f[1], f[2], f[3]};
}

void FieldCodec<Rgba8>::load(Rgba8& v, const Json& j, LoadContext& c) {
  c.expect(j.is_array() && j.size() == 4, "an array of 4 integers 0..255", j);
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) {
    // Judged on the parser's own integer kinds: 2^32 must not pass for 0, nor 2^64 - 1 for -1.
    const std::optional<long long> n = integerIn(j[i], 0, 255);
    c.expect(n.has_value(), "an integer 0..255", j[i]);
    // expect has thrown if n is empty, so reading it here is valid, and the range check makes the
    // narrowing lossless.
    b[i] = static_cast<std::uint8_t>(*n);
  }
  v = Rgba8{b[0], b[1], b[2], b[3]};
}

Json FieldCodec<Curve>::save(const Curve& v, SaveContext& c) {
  Json a = Json::array();
  for (const Keyframe& k : v.keys())
    a.push_back(Json::array({c.real(k.time), c.real(k.value), c.real(k.inTangent), c.real(k.outTangent),
                             c.real(k.inWeight), c.real(k.outWeight), static_cast<int>(k.weightedMode)}));
  return a;
}

void FieldCodec<Curve>::load(Curve& v, const Json& j, LoadContext& c) {
  c.expect(j.is_array(), "an array of keys [time, value, inTangent, outTangent, ...]", j);
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    c.push(std::to_string(i));
    const Json& k = j[i];
    c.expect(k.is_array() && k.size() >= 2 && k.size() <= 7,
             "a key [time, value, inTangent, outTangent, inWeight, outWeight, weightedMode]", k);
    // Used for what a short key leaves out: [0, 1] gets flat tangents and weights of one third.
    // The loop stops at six, because a seventh element is the mode and is read as an integer.
    float f[6] = {0, 0, 0, 0, 1.0f / 3, 1.0f / 3};
    for (std::size_t n = 0; n < k.size() && n < 6; ++n) {
      c.expect(k[n].is_number(), "a number", k[n]);
      f[n] = c.finiteFloat(k[n]);  // tangents may be infinite only through code, not files
    }
    Keyframe key;
    key.time = f[0];
    key.value = f[1];
    key.inTangent = f[2];
    key.outTangent = f[3];
    key.inWeight = f[4];
    key.outWeight = f[5];
    if (k.size() == 7) {
      const std::optional<long long> mode = integerIn(k[6], 0, 3);
      c.expect(mode.has_value(), "a weighted mode 0..3", k[6]);
      key.weightedMode = static_cast<WeightedMode>(*mode);
    }
    keys.push_back(key);
    c.pop();
  }
  // Replaced only when all keys have been read, so a bad key leaves the old curve in place.
  v = Curve(std::move(keys));
}

void FieldCodec<Curve>::copy(const Curve& from, Curve& to, CloneContext&) {
  std::vector<Keyframe> keys;
  keys.reserve(from.keys().size());
  for (const Keyframe& k : from.keys()) {
    Keyframe key = k;
    key.time = finiteCopy(k.time);
    key.value = finiteCopy(k.value);
    key.inTangent = finiteCopy(k.inTangent);
    key.outTangent = finiteCopy(k.outTangent);
    key.inWeight = finiteCopy(k.inWeight);
    key.outWeight = finiteCopy(k.outWeight);
    const int mode = static_cast<int>(k.weightedMode);
    // The same 0..3 range the reader accepts, so a clone cannot hold a mode that a file could not.
    if (mode < 0 || mode > 3) throw CloneRefused{};
    keys.push_back(key);
  }
  to = Curve(std::move(keys));  // ordered again by time, as the reader does
}

std::string describeRefType(const std::type_info& type) {
  if (const TypeInfo* t = TypeRegistry::find(std::type_index(type))) return "a " + t->name;
  if (type == typeid(SceneNode)) return "a SceneNode";
  if (type == typeid(SceneComponent)) return "a component";
  return "an object of another type";
}

Json FieldCodec<WiredEvent>::save(const WiredEvent& v, SaveContext& c) {
  Json a = Json::array();
  for (const auto& w : v.wires()) a.push_back(Json{{"target", c.refTo(w.target.tryGet())}, {"method", w.method}});
  return a;
}

void FieldCodec<WiredEvent>::load(WiredEvent& v, const Json& j, LoadContext& c) {
  c.expect(j.is_array(), "an array of {\"target\": {\"ref\": id}, \"method\": name}", j);
  // The entries replace the wires that v had. They are then wired one by one, so a failure at
  // entry 2 leaves entries 0 and 1 in v.
  v.wires().clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    c.push(std::to_string(i));
    const Json& w = j[i];
    c.expect(w.is_object() && w.contains("target") && w.contains("method") && w["method"].is_string(),
             "{\"target\": {\"ref\": id}, \"method\": name}", w);
    c.push("target");
    Object* o = c.resolve(w["target"]);
    auto* comp = dynamic_cast<SceneComponent*>(o);
    // resolve has thrown if there was no object, so o is not null here, only possibly not a
    // component.
    if (!comp) c.fail("an event target must be a component, got " + std::string(o->typeName()));
    c.pop();
    std::string method = w["method"].get<std::string>();
    const TypeInfo* t = TypeRegistry::of(*comp);
    if (!t || !t->findMethod(method)) {
      // Pushed just for the message, which then names the place as .../method. There is no
      // matching pop because fail throws.
      c.push("method");
      c.fail("the component " + std::string(comp->typeName()) + " has no method \"" + method + "\"");
    }
    v.wire(*comp, method);
    c.pop();
  }
}

void FieldCodec<WiredEvent>::copy(const WiredEvent& from, WiredEvent& to, CloneContext& c) {
  to.wires().clear();
  for (const auto& w : from.wires()) {
    // A wire must reach a live component with that method, as the reader demands.
    auto* comp = dynamic_cast<SceneComponent*>(c.remap(w.target.tryGet()));
    if (!comp) throw CloneRefused{};
    const TypeInfo* t = TypeRegistry::of(*comp);
    if (!t || !t->findMethod(w.method)) throw CloneRefused{};
    to.wire(*comp, w.method);
  }
}

// --- clone context ------------------------------------------------------------------------------

namespace {
// The list of one clone's objects, kept between clones for its room (a clone made from inside
// another, in onValidate, finds it lent out and makes its own).
thread_local std::vector<std::pair<const Object*, Object*>> keptCopies;
}  // namespace

// Takes the kept buffer and leaves an empty list behind, which is what a nested clone on this
// thread then finds.
CloneContext::CloneContext() { copies_.swap(keptCopies); }
CloneContext::~CloneContext() {
  copies_.clear();
  // The larger buffer is kept. If a nested clone has already handed back room for 8 and this one
  // has room for 64, the 64 are kept and the 8 are freed with this object.
  if (copies_.capacity() > keptCopies.capacity()) keptCopies.swap(copies_);
}

// A null copy marks an original that belongs to the cloned part but is left out of the clone;
// remap refuses a reference to it.
void CloneContext::add(const Object& original, Object* copy) { copies_.emplace_back(&original, copy); }

// Orders the pairs by the original's address for the binary search in remap, so it has to run
// after the last add and before the first remap. std::less is used because a plain < on unrelated
// pointers has no guaranteed order.
void CloneContext::seal() {
  std::sort(copies_.begin(), copies_.end(),
            [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
}

// A reference inside the cloned part leads to the copy, and one to an object outside it keeps
// pointing at that same object. A destroyed target becomes null, just as refTo writes it.
Object* CloneContext::remap(const Object* original) const {
  if (original == nullptr || original->isDestroyed()) return nullptr;
  auto it = std::lower_bound(copies_.begin(), copies_.end(), original, [](const auto& entry, const Object* o) {
    return std::less<const Object*>()(entry.first, o);
  });
  if (it == copies_.end() || it->first != original) return const_cast<Object*>(original);  // outside the part
  if (it->second == nullptr) throw CloneRefused{};  // inside, but the clone leaves it out
  return it->second;
}

SaveContext& CloneContext::saveContext() {
  if (!save_) {
    save_ = std::make_unique<SaveContext>(true);
    load_ = std::make_unique<LoadContext>("clone");
    std::int64_t id = 1;
    // Both contexts number the pairs alike, one holding the originals and the other the copies:
    // the second original is saved as {"ref": 2}, and reading that gives the second copy.
    // Numbering starts at 1 because 0 means no id. Pairs added after this point would not be known
    // to either context.
    for (const auto& [original, copy] : copies_) {
      save_->assign(*original, id);
      if (copy) load_->assign(id, *copy);
      ++id;
    }
  }
  return *save_;
}

LoadContext& CloneContext::loadContext() {
  // Both contexts are built together there, so this makes sure load_ exists.
  saveContext();
  return *load_;
}

// Calls the fields in the order of declaration. If a codec throws CloneRefused, the fields before
// it have already been written to the target.
void copyFields(const TypeInfo& type, const void* from, void* to, CloneContext& ctx) {
  for (const auto& f : type.fields) {
    f.copy(from, to, ctx);
  }
}

Json saveFields(const TypeInfo& type, const void* owner, SaveContext& ctx) {
  Json o = Json::object();
  for (const auto& f : type.fields) {
    try {
      o[f.name] = f.save(owner, ctx);
    } catch (NonFiniteNumberError& e) {
      // Caught by reference, and throw without an operand passes on the same object, so each level
      // of nested structs adds its field name as the error climbs.
      e.enclose(f.name);
      throw;
    }
  }
  return o;
}

void loadFields(const TypeInfo& type, void* owner, const Json& object, LoadContext& ctx) {
  ctx.expect(object.is_object(), "an object of fields", object);
  // Walks the keys of the JSON and not the declared fields, so absent fields keep their values.
  // The default nlohmann object sorts its keys, so the loading order is alphabetical and a codec
  // must not count on another field having been read.
  for (auto it = object.begin(); it != object.end(); ++it) {
    ctx.push(it.key());
    const FieldInfo* f = type.findField(it.key());
    // structInfo leaves the name empty for plain structs, so their message ends after the field
    // name.
    if (!f) ctx.fail("unknown field \"" + it.key() + "\"" + (type.name.empty() ? "" : " of " + type.name));
    f->load(owner, it.value(), ctx);
    ctx.pop();
  }
}

}  // namespace engine
