#pragma once
// Component types declare their public fields and their event-wireable methods once:
//
//   class Door : public SceneComponent {
//    public:
//     float speed = 1;
//     Ref<SceneNode> hinge;
//     WiredEvent opened;
//     void Open();
//     static void describe(TypeBuilder<Door>& t) {
//       t.field("speed", &Door::speed).field("hinge", &Door::hinge).field("opened", &Door::opened)
//        .method("Open", &Door::Open);
//     }
//   };
//   TypeRegistry::add<Door>("Door");   // once, in the layer's registration function
//
// That one declaration serves scene-file loading and saving, cloning templates (with references
// inside the clone remapped), validation, delayed calls by name and wired events.
//
// Field types: bool, integers, float, double, enums, std::string, Vec2/3/4, Quat, Rgba, Rgba8,
// Curve, AssetPath, Ref<T> (a node or component), WiredEvent, std::vector of any of these, and
// plain structs that have their own `static void describe(TypeBuilder<S>&)`.

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SceneComponent;
class Object;
class SaveContext;
class LoadContext;

using Json = nlohmann::json;

class CloneContext;

/// Where a declared member is in an owner: the casts from the described type up to the base class
/// that declared it (none for the type's own members), and the member pointer itself, kept as its
/// bytes and read back by functions that know its type. Plain data, so that a field costs a few
/// function pointers and no type-erased callable (whose per-lambda machinery and type names made up
/// a large share of the browser build's code).
struct MemberPath {
  using Upcast = void* (*)(void* owner);
  static constexpr std::size_t kMaxBaseDepth = 4;

  /// The object that declares the member, given an object of the described type.
  void* declarer(void* owner) const {
    for (std::size_t i = 0; i < depth; ++i) owner = upcasts[i](owner);
    return owner;
  }
  const void* declarer(const void* owner) const { return declarer(const_cast<void*>(owner)); }
  /// The member pointer it was made from (M must be that pointer's type).
  template <class M>
  M member() const {
    M m;
    std::memcpy(&m, bytes, sizeof m);
    return m;
  }
  /// A path to `m`, a member of the described type itself.
  template <class M>
  static MemberPath to(M m) {
    static_assert(std::is_trivially_copyable_v<M> && sizeof(M) <= sizeof(bytes), "a member pointer fits");
    MemberPath p;
    std::memcpy(p.bytes, &m, sizeof m);
    return p;
  }

  Upcast upcasts[kMaxBaseDepth] = {};
  std::size_t depth = 0;
  alignas(std::max_align_t) unsigned char bytes[2 * sizeof(void*)] = {};
};

/// One declared field: how to write it to JSON and read it back, and how to copy it from one
/// owner to another when cloning (the same result as writing and reading it, without the text).
struct FieldInfo {
  using SaveFn = Json (*)(const MemberPath& at, const void* owner, SaveContext& ctx);
  using LoadFn = void (*)(const MemberPath& at, void* owner, const Json& value, LoadContext& ctx);
  using CopyFn = void (*)(const MemberPath& at, const void* from, void* to, CloneContext& ctx);

  std::string name;
  MemberPath at;
  SaveFn saveFn = nullptr;
  LoadFn loadFn = nullptr;
  CopyFn copyFn = nullptr;

  /// The owner's value of this field as JSON.
  Json save(const void* owner, SaveContext& ctx) const { return saveFn(at, owner, ctx); }
  /// Sets the owner's value from JSON.
  void load(void* owner, const Json& value, LoadContext& ctx) const { loadFn(at, owner, value, ctx); }
  /// Copies the value from one owner to another.
  void copy(const void* from, void* to, CloneContext& ctx) const { copyFn(at, from, to, ctx); }
};

/// One declared method that scenes may wire to events and delayed calls may name.
struct MethodInfo {
  using CallFn = void (*)(const MemberPath& at, void* owner);

  std::string name;
  MemberPath at;
  CallFn callFn = nullptr;

  /// Calls the method on an owner.
  void call(void* owner) const { callFn(at, owner); }
};

/// What the registry knows about a component (or field-struct) type.
class TypeInfo {
 public:
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::unique_ptr<SceneComponent> (*create)() = nullptr;  // null for structs
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Casts an owner pointer (void* to the registered most-derived type) from a SceneComponent*.
  void* (*fromComponent)(SceneComponent*) = nullptr;

  /// The field of that name, or null.
  const FieldInfo* findField(std::string_view n) const;
  /// The wireable method of that name, or null.
  const MethodInfo* findMethod(std::string_view n) const;
};

template <class T>
class TypeBuilder;

/// The registry of component types, by name and by C++ type.
class TypeRegistry {
 public:
  /// Registers component type T under `name`; calls T::describe when T has one.
  template <class T>
  static const TypeInfo& add(std::string name);
  /// The type registered under this name, or null.
  static const TypeInfo* find(std::string_view name);
  /// The type registered for this C++ type, or null.
  static const TypeInfo* find(std::type_index type);
  /// The registered type of a component object (its most-derived registered type).
  static const TypeInfo* of(const SceneComponent& component);
  /// Every registered type, in the order of registration.
  static std::vector<const TypeInfo*> all();

 private:
  static TypeInfo& insert(std::unique_ptr<TypeInfo> info);
};

/// Registers every component type of the engine layer (idempotent).
void registerEngineComponents();

/// Reading and writing of one field type. Specialised in FieldCodec.h.
template <class F, class Enable = void>
struct FieldCodec;

template <class T>
class TypeBuilder {
 public:
  /// Fills `info` as describe() declares fields and methods.
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Declares a public field.
  template <class F>
  TypeBuilder& field(const char* name, F T::*member);
  /// Declares a method that events and delayed calls can name.
  TypeBuilder& method(const char* name, void (T::*m)()) {
    using M = void (T::*)();
    MethodInfo info{name, within(MemberPath::to(m)), nullptr};
    info.callFn = [](const MemberPath& at, void* owner) { (static_cast<T*>(at.declarer(owner))->*at.member<M>())(); };
    info_.methods.push_back(std::move(info));
    return *this;
  }
  /// Declares the fields and methods of a base class B of T (B must have describe()).
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>, "a base class of the described type");
    TypeBuilder<B> b(info_, upcasts_, depth_);
    b.push([](void* owner) -> void* { return static_cast<B*>(static_cast<T*>(owner)); });
    B::describe(b);
    return *this;
  }
  /// The type being described.
  TypeInfo& info() { return info_; }

 private:
  template <class>
  friend class TypeBuilder;

  // Describes base class T of the type `info` is for, which reaches T through `upcasts`.
  TypeBuilder(TypeInfo& info, const MemberPath::Upcast* upcasts, std::size_t depth) : info_(info), depth_(depth) {
    for (std::size_t i = 0; i < depth; ++i) upcasts_[i] = upcasts[i];
  }
  void push(MemberPath::Upcast up) {
    if (depth_ == MemberPath::kMaxBaseDepth)
      throw std::logic_error(info_.name + ": base classes described deeper than the reflection allows");
    upcasts_[depth_++] = up;
  }
  // A member of T as seen from the described type.
  MemberPath within(MemberPath p) const {
    for (std::size_t i = 0; i < depth_; ++i) p.upcasts[i] = upcasts_[i];
    p.depth = depth_;
    return p;
  }

  TypeInfo& info_;
  MemberPath::Upcast upcasts_[MemberPath::kMaxBaseDepth] = {};
  std::size_t depth_ = 0;
};

template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

}  // namespace engine

#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::field(const char* name, F T::*member) {
  using M = F T::*;
  FieldInfo info;
  info.name = name;
  info.at = within(MemberPath::to(member));
  info.saveFn = [](const MemberPath& at, const void* owner, SaveContext& ctx) {
    return FieldCodec<F>::save(static_cast<const T*>(at.declarer(owner))->*at.member<M>(), ctx);
  };
  info.loadFn = [](const MemberPath& at, void* owner, const Json& value, LoadContext& ctx) {
    FieldCodec<F>::load(static_cast<T*>(at.declarer(owner))->*at.member<M>(), value, ctx);
  };
  info.copyFn = [](const MemberPath& at, const void* from, void* to, CloneContext& ctx) {
    const M m = at.member<M>();
    copyValue<F>(static_cast<const T*>(at.declarer(from))->*m, static_cast<T*>(at.declarer(to))->*m, ctx);
  };
  info_.fields.push_back(std::move(info));
  return *this;
}

template <class T>
const TypeInfo& TypeRegistry::add(std::string name) {
  static_assert(std::is_base_of_v<SceneComponent, T>, "components derive from SceneComponent");
  if (const TypeInfo* existing = find(std::type_index(typeid(T)))) return *existing;
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = std::type_index(typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info->create = [] {
      auto c = std::unique_ptr<SceneComponent>(new T());
      c->setHookMask(hookMaskOf<T>());
      return c;
    };
  info->fromComponent = [](SceneComponent* c) -> void* { return dynamic_cast<T*>(c); };
  if constexpr (HasDescribe<T>::value) {
    TypeBuilder<T> b(*info);
    T::describe(b);
  }
  return insert(std::move(info));
}

}  // namespace engine

namespace engine {

/// A plain struct's declared fields, gathered on first use.
template <class S>
const TypeInfo& structInfo() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.type = std::type_index(typeid(S));
    TypeBuilder<S> b(t);
    S::describe(b);
    return t;
  }();
  return info;
}

/// Writes all declared fields of an owner as a JSON object.
Json saveFields(const TypeInfo& type, const void* owner, SaveContext& ctx);
/// Reads the fields given in `object` (others keep their values); unknown names are refused.
void loadFields(const TypeInfo& type, void* owner, const Json& object, LoadContext& ctx);
/// Copies every declared field from one owner to another, as saveFields then loadFields would.
void copyFields(const TypeInfo& type, const void* from, void* to, CloneContext& ctx);

template <class S>
Json FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Object, S> && HasDescribeStruct<S>::value>>::save(
    const S& v, SaveContext& c) {
  return saveFields(structInfo<S>(), &v, c);
}

template <class S>
void FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Object, S> && HasDescribeStruct<S>::value>>::load(
    S& v, const Json& j, LoadContext& c) {
  loadFields(structInfo<S>(), &v, j, c);
}

template <class S>
void FieldCodec<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Object, S> && HasDescribeStruct<S>::value>>::copy(
    const S& from, S& to, CloneContext& c) {
  copyFields(structInfo<S>(), &from, &to, c);
}

}  // namespace engine
