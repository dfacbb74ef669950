#pragma once
// How each field type is written to and read from a scene file. Included by Reflection.h.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EnumRange.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/scene/WiredEvent.h"

namespace engine {

using Json = nlohmann::json;
class SceneComponent;
class TypeInfo;
template <class T>
class TypeBuilder;

template <class S, class = void>
struct HasDescribeStruct : std::false_type {};
template <class S>
struct HasDescribeStruct<S, std::void_t<decltype(S::describe(std::declval<TypeBuilder<S>&>()))>> : std::true_type {};

/// A scene file was refused: which file, where in it, and what is wrong.
class SceneFileError : public std::runtime_error {
 public:
  /// The error of `file`, at `place` (a node path or field), for `reason`.
  SceneFileError(std::string file, std::string place, std::string reason);
  /// The file refused.
  const std::string& file() const { return file_; }
  /// Where in the file (or in the object) the problem is.
  const std::string& place() const { return place_; }
  /// What is wrong.
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, place_, reason_;
};

/// A save that must read back met a NaN or an infinity (the reader refuses them). `place()`
/// names the field, outermost first ("speed", "rts/position"); empty until a field is known.
class NonFiniteNumberError : public std::runtime_error {
 public:
  /// The error before its field is known.
  NonFiniteNumberError() : std::runtime_error("the number is not finite") {}
  /// Where in the file (or in the object) the problem is.
  const std::string& place() const { return place_; }
  /// Puts the field that holds the bad number in front of the place.
  void enclose(const std::string& step) { place_ = place_.empty() ? step : step + "/" + place_; }

 private:
  std::string place_;
};

/// A path to a file under the assets folder. Scene files refuse paths that leave it.
struct AssetPath {
  std::string path;
  /// No path given.
  bool empty() const { return path.empty(); }
  bool operator==(const AssetPath&) const = default;
};

/// State of one save: assigns file ids to the objects being written.
class SaveContext {
 public:
  /// Objects inside the part being saved get file ids; others are written by engine id when
  /// `allowExternal` (cloning), or as null.
  explicit SaveContext(bool allowExternal) : allowExternal_(allowExternal) {}
  /// Gives an object of the saved part its file id.
  void assign(const Object& object, std::int64_t fileId) { ids_[&object] = fileId; }
  /// The file id of an object, 0 when it has none.
  std::int64_t fileIdOf(const Object& object) const;
  /// {"ref": id} inside the part, {"oid": id} outside it when allowed, else null (also for null or destroyed).
  Json refTo(const Object* object) const;

  /// A float field value. Exact (as a double) by default; when writing text for people, the
  /// shortest decimal that reads back as the very same float (0.86 rather than 0.8600000143...).
  Json real(float v) const;
  /// A double field value (always exact).
  Json real(double v) const;
  /// Writes floats as the shortest decimal that reads back the same (text for people).
  void setShortFloats(bool on) { shortFloats_ = on; }
  /// For text that will be read back: a NaN or infinity throws NonFiniteNumberError instead of
  /// being written (JSON has no such numbers; they would come out as null).
  void setFiniteOnly(bool on) { finiteOnly_ = on; }

 private:
  std::unordered_map<const Object*, std::int64_t> ids_;
  bool allowExternal_;
  bool shortFloats_ = false;
  bool finiteOnly_ = false;
};

/// A clone copies a value directly only where writing and reading it would give that value;
/// where the text would be refused (a NaN, a reference that cannot be written, ...) the copy
/// gives up with this, and the clone is made through the text instead, which reports the fault
/// as it always did.
struct CloneRefused {};

/// State of one clone: which objects of the original part have copies, so that references
/// inside the part are remapped to the copies and references leaving it stay as they are.
class CloneContext {
 public:
  /// An empty clone; add every object, then seal().
  CloneContext();
  /// Frees the text-clone contexts made on the way.
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  /// Notes an object of the original part and its copy (null: it has none, as for components of
  /// unregistered types, which scene files leave out).
  void add(const Object& original, Object* copy);
  /// Call once every object is added, before the first remap().
  void seal();
  /// What a reference to `original` becomes in the copy: its copy inside the part, itself
  /// outside it, null for null or a destroyed object. Refuses a reference to an object of the
  /// part that has no copy.
  Object* remap(const Object* original) const;

  /// For field types without a direct copy: the contexts of a text clone of the same part, made
  /// on first use; such a field goes through its JSON on its own.
  SaveContext& saveContext();
  /// The load side of that text clone.
  LoadContext& loadContext();

 private:
  std::vector<std::pair<const Object*, Object*>> copies_;  // sorted by original once sealed
  std::unique_ptr<SaveContext> save_;
  std::unique_ptr<LoadContext> load_;
};

/// Whether FieldCodec<F> copies directly (`static void copy(const F&, F&, CloneContext&)`).
template <class F, class = void>
struct HasFieldCopy : std::false_type {};
template <class F>
struct HasFieldCopy<F, std::void_t<decltype(FieldCodec<F>::copy(std::declval<const F&>(), std::declval<F&>(),
                                                                std::declval<CloneContext&>()))>> : std::true_type {};

/// Copies one value as a clone does: directly where the codec can, else through its JSON.
template <class F>
void copyValue(const F& from, F& to, CloneContext& c) {
  if constexpr (HasFieldCopy<F>::value) {
    FieldCodec<F>::copy(from, to, c);
  } else {
    Json text = FieldCodec<F>::save(from, c.saveContext());
    FieldCodec<F>::load(to, text, c.loadContext());
  }
}

/// A float as a clone's text would carry it: finite, or refused.
inline float finiteCopy(float v) {
  if (!std::isfinite(v)) throw CloneRefused{};
  return v;
}

/// The one-line JSON of `value` cut to about `width` characters, for messages. Never writes more
/// than that, however large or deeply nested the value.
std::string jsonPreview(const Json& value, std::size_t width = 60);
/// The integer `j` holds when it lies in lo..hi, judged on the parser's own kinds (an unsigned
/// value at 2^63 and above never wraps to a negative one); nothing when it is outside or no
/// integer.
std::optional<long long> integerIn(const Json& j, long long lo, long long hi);

/// State of one load: the objects by file id and the place being read, for error messages.
class LoadContext {
 public:
  /// Loading from `file` (named in errors).
  explicit LoadContext(std::string file) : file_(std::move(file)) {}
  /// Notes the object made for a file id, for references to it.
  void assign(std::int64_t fileId, Object& object);
  /// The object made for a file id, or null.
  Object* objectWithFileId(std::int64_t fileId) const;
  /// Resolves {"ref": id} (an object of this file) or {"oid": id} (a live engine object).
  Object* resolve(const Json& value);

  /// Pushes a step of the place (field name or index) for messages; pop() takes it off.
  void push(std::string step) { place_.push_back(std::move(step)); }
  /// Takes the last step of the place off.
  void pop() { place_.pop_back(); }
  /// The place for messages: its steps joined as "/a/b/0".
  std::string place() const;
  /// The place as its steps; a later setPlaceSteps() returns to it (for work deferred to a
  /// second pass that must still report where its values were).
  const std::vector<std::string>& placeSteps() const { return place_; }
  /// Returns to a place kept from placeSteps().
  void setPlaceSteps(std::vector<std::string> steps) { place_ = std::move(steps); }
  /// The file being read, as messages name it.
  const std::string& file() const { return file_; }
  /// Throws a SceneFileError naming the file, the place and `reason`.
  [[noreturn]] void fail(const std::string& reason) const;
  /// Refuses values whose JSON type is not `expected` ("a number", ...).
  void expect(bool ok, const char* expected, const Json& got) const;
  /// The JSON number as a float; refuses NaN, infinities and values beyond the float range.
  float finiteFloat(const Json& number) const;

 private:
  std::string file_;
  std::vector<std::string> place_;
  std::unordered_map<std::int64_t, Object*> objects_;
};

// --- scalar types -------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  /// The value as scene-file JSON.
  static Json save(const bool& v, SaveContext&) { return v; }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const bool& from, bool& to, CloneContext&) { to = from; }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(bool& v, const Json& j, LoadContext& c) {
    c.expect(j.is_boolean(), "true or false", j);
    v = j.get<bool>();
  }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  /// The value as scene-file JSON.
  static Json save(const I& v, SaveContext&) { return v; }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const I& from, I& to, CloneContext&) {
    // The text reads integers back as long long: wider unsigned values do not come back.
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(long long))
      if (from > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) throw CloneRefused{};
    to = from;
  }
  /// Reads an integer; a value the type cannot hold is a SceneFileError naming its place.
  static void load(I& v, const Json& j, LoadContext& c) {
    c.expect(j.is_number_integer(), "an integer", j);
    // Read as the parser holds it: an unsigned value at 2^63 and above must not wrap to a
    // negative one on its way here.
    if (j.is_number_unsigned()) {
      const auto wide = j.get<unsigned long long>();
      if (wide > static_cast<unsigned long long>(std::numeric_limits<I>::max()))
        c.fail("the integer " + std::to_string(wide) + " is out of range");
      v = static_cast<I>(wide);
      return;
    }
    const auto wide = j.get<long long>();
    if (wide < static_cast<long long>(std::numeric_limits<I>::min()) ||
        (wide > 0 && static_cast<unsigned long long>(wide) > std::numeric_limits<I>::max()))
      c.fail("the integer " + std::to_string(wide) + " is out of range");
    v = static_cast<I>(wide);
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  /// The value as scene-file JSON.
  static Json save(const E& v, SaveContext&) { return static_cast<long long>(v); }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const E& from, E& to, CloneContext&) { to = from; }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(E& v, const Json& j, LoadContext& c) {
    c.expect(j.is_number_integer(), "an integer (enumeration value)", j);
    using Range = EnumRange<E>;  // declared beside the enumeration (engine/core/EnumRange.h)
    if constexpr (!Range::declared) {
      const std::optional<long long> n = integerIn(
          j, static_cast<long long>(std::numeric_limits<U>::min()),
          static_cast<long long>(
              std::min<unsigned long long>(std::numeric_limits<U>::max(), std::numeric_limits<long long>::max())));
      if (!n) c.fail("the value " + jsonPreview(j) + " does not fit the enumeration");
      v = static_cast<E>(static_cast<U>(*n));
    } else if constexpr (Range::flags) {
      const std::optional<long long> n = integerIn(j, 0, std::numeric_limits<long long>::max());
      if (!n || (static_cast<unsigned long long>(*n) & ~Range::mask) != 0)
        c.fail("the flags " + jsonPreview(j) + " are not a combination of 0x" + hex(Range::mask));
      v = static_cast<E>(static_cast<U>(*n));
    } else {
      const std::optional<long long> n = integerIn(j, Range::first, Range::last);
      if (!n)
        c.fail("the value " + jsonPreview(j) + " is outside the enumeration's " + std::to_string(Range::first) + ".." +
               std::to_string(Range::last));
      v = static_cast<E>(static_cast<U>(*n));
    }
  }

 private:
  static std::string hex(unsigned long long m) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    do {
      out.insert(out.begin(), kDigits[m & 15]);
      m >>= 4;
    } while (m != 0);
    return out;
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  /// The value as scene-file JSON.
  static Json save(const F& v, SaveContext& c) {
    if constexpr (std::is_same_v<F, float>) return c.real(v);
    else return c.real(static_cast<double>(v));
  }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const F& from, F& to, CloneContext&) {
    if constexpr (std::is_same_v<F, float>) {
      to = finiteCopy(from);
    } else {
      // Written as a double and read back as one.
      const double d = static_cast<double>(from);
      if (!std::isfinite(d)) throw CloneRefused{};
      to = static_cast<F>(d);
    }
  }
  /// Reads a number; NaN, an infinity or (for float) a value beyond its range is a SceneFileError naming its place.
  static void load(F& v, const Json& j, LoadContext& c) {
    c.expect(j.is_number(), "a number", j);
    if constexpr (std::is_same_v<F, float>) {
      v = c.finiteFloat(j);
    } else {
      const double d = j.get<double>();
      if (!std::isfinite(d)) c.fail("the number is not finite");
      v = static_cast<F>(d);
    }
  }
};

template <>
struct FieldCodec<std::string> {
  /// The value as scene-file JSON.
  static Json save(const std::string& v, SaveContext&) { return v; }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const std::string& from, std::string& to, CloneContext&) { to = from; }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(std::string& v, const Json& j, LoadContext& c) {
    c.expect(j.is_string(), "a string", j);
    v = j.get<std::string>();
  }
};

template <>
struct FieldCodec<AssetPath> {
  /// The value as scene-file JSON.
  static Json save(const AssetPath& v, SaveContext&) { return v.path; }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(AssetPath& v, const Json& j, LoadContext& c);
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const AssetPath& from, AssetPath& to, CloneContext& c);
};

// --- math types: arrays of numbers -------------------------------------------------------------

/// Reads a fixed-size array of finite numbers.
void loadNumbers(const Json& j, LoadContext& c, float* out, int count);

template <>
struct FieldCodec<Vec2> {
  /// The value as scene-file JSON.
  static Json save(const Vec2& v, SaveContext& c) { return Json::array({c.real(v.x), c.real(v.y)}); }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const Vec2& from, Vec2& to, CloneContext&) { to = Vec2{finiteCopy(from.x), finiteCopy(from.y)}; }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Vec2& v, const Json& j, LoadContext& c) { loadNumbers(j, c, &v.x, 2); }
};
template <>
struct FieldCodec<Vec3> {
  /// The value as scene-file JSON.
  static Json save(const Vec3& v, SaveContext& c) { return Json::array({c.real(v.x), c.real(v.y), c.real(v.z)}); }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const Vec3& from, Vec3& to, CloneContext&) {
    to = Vec3{finiteCopy(from.x), finiteCopy(from.y), finiteCopy(from.z)};
  }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Vec3& v, const Json& j, LoadContext& c) { loadNumbers(j, c, &v.x, 3); }
};
template <>
struct FieldCodec<Vec4> {
  /// The value as scene-file JSON.
  static Json save(const Vec4& v, SaveContext& c) {
    return Json::array({c.real(v.x), c.real(v.y), c.real(v.z), c.real(v.w)});
  }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Vec4& v, const Json& j, LoadContext& c) { loadNumbers(j, c, &v.x, 4); }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const Vec4& from, Vec4& to, CloneContext&) {
    to = Vec4{finiteCopy(from.x), finiteCopy(from.y), finiteCopy(from.z), finiteCopy(from.w)};
  }
};
template <>
struct FieldCodec<Quat> {
  // Written as [x, y, z, w]; a file may also give Euler degrees [x, y, z].
  /// The value as scene-file JSON.
  static Json save(const Quat& v, SaveContext& c) {
    return Json::array({c.real(v.x), c.real(v.y), c.real(v.z), c.real(v.w)});
  }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Quat& v, const Json& j, LoadContext& c);
  /// Normalised on the way, as reading the four numbers back normalises them.
  static void copy(const Quat& from, Quat& to, CloneContext& c);
};
template <>
struct FieldCodec<Rgba> {
  /// The value as scene-file JSON.
  static Json save(const Rgba& v, SaveContext& c) {
    return Json::array({c.real(v.r), c.real(v.g), c.real(v.b), c.real(v.a)});
  }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Rgba& v, const Json& j, LoadContext& c);  // [r,g,b] or [r,g,b,a]
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const Rgba& from, Rgba& to, CloneContext&) {
    to = Rgba{finiteCopy(from.r), finiteCopy(from.g), finiteCopy(from.b), finiteCopy(from.a)};
  }
};
template <>
struct FieldCodec<Rgba8> {
  /// The value as scene-file JSON.
  static Json save(const Rgba8& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Rgba8& v, const Json& j, LoadContext& c);
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const Rgba8& from, Rgba8& to, CloneContext&) { to = from; }
};
template <>
struct FieldCodec<Curve> {
  // [[time, value, inTangent, outTangent, inWeight, outWeight, weightedMode], ...]; the last
  // three may be left out.
  /// The value as scene-file JSON.
  static Json save(const Curve& v, SaveContext&);
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Curve& v, const Json& j, LoadContext& c);
  /// Copies the keys; a non-finite number refuses the clone, as a text clone would.
  static void copy(const Curve& from, Curve& to, CloneContext& c);
};

// --- references and events ----------------------------------------------------------------------

/// Names a C++ type for messages ("a SceneNode", "a Hand").
std::string describeRefType(const std::type_info& type);

template <class T>
struct FieldCodec<Ref<T>> {
  /// The value as scene-file JSON.
  static Json save(const Ref<T>& v, SaveContext& c) { return c.refTo(v.tryGet()); }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const Ref<T>& from, Ref<T>& to, CloneContext& c) {
    Object* o = c.remap(from.tryGet());
    if (!o) {
      to = nullptr;
      return;
    }
    T* t = dynamic_cast<T*>(o);
    if (!t) throw CloneRefused{};
    to = t;
  }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(Ref<T>& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    Object* o = c.resolve(j);
    T* t = dynamic_cast<T*>(o);
    if (!t)
      c.fail("the reference points at " + std::string(o->typeName()) + " '" + o->displayName() + "', expected " +
             describeRefType(typeid(T)));
    v = t;
  }
};

template <>
struct FieldCodec<WiredEvent> {
  // [{"target": {"ref": id}, "method": "Name"}, ...]
  /// The value as scene-file JSON.
  static Json save(const WiredEvent& v, SaveContext& c);
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(WiredEvent& v, const Json& j, LoadContext& c);
  /// Rewires the copy to the copies of the targets; a wire that would not load refuses the clone.
  static void copy(const WiredEvent& from, WiredEvent& to, CloneContext& c);
};

// --- containers and described structs -----------------------------------------------------------

template <class E>
struct FieldCodec<std::vector<E>> {
  /// The value as scene-file JSON.
  static Json save(const std::vector<E>& v, SaveContext& c) {
    Json a = Json::array();
    for (std::size_t i = 0; i < v.size(); ++i) {
      try {
        a.push_back(FieldCodec<E>::save(v[i], c));
      } catch (NonFiniteNumberError& e) {
        e.enclose(std::to_string(i));
        throw;
      }
    }
    return a;
  }
  /// Copies the value for a clone; a value a scene file could not hold refuses the clone.
  static void copy(const std::vector<E>& from, std::vector<E>& to, CloneContext& c) {
    // Fresh elements, each copied, as reading the array back makes them.
    std::vector<E> out(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) copyValue<E>(from[i], out[i], c);
    to = std::move(out);
  }
  /// Reads each element in turn; a wrong one is a SceneFileError naming its index.
  static void load(std::vector<E>& v, const Json& j, LoadContext& c) {
    c.expect(j.is_array(), "an array", j);
    std::vector<E> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      c.push(std::to_string(i));
      FieldCodec<E>::load(out[i], j[i], c);
      c.pop();
    }
    v = std::move(out);
  }
};

/// The declared fields of a plain struct S with `static void describe(TypeBuilder<S>&)`.
template <class S>
const TypeInfo& structInfo();

template <class S>
struct FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Object, S> && HasDescribeStruct<S>::value>> {
  /// The struct's declared fields as a JSON object.
  static Json save(const S& v, SaveContext& c);
  /// Reads the struct's declared fields; a wrong value is a SceneFileError naming its place.
  static void load(S& v, const Json& j, LoadContext& c);
  /// Copies the struct field by field for a clone.
  static void copy(const S& from, S& to, CloneContext& c);
};

}  // namespace engine
