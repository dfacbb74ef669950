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

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

/// One declared field: how to write it to JSON and read it back, and how to copy it from one
/// owner to another when cloning (the same result as writing and reading it, without the text).
struct FieldInfo {
  std::string name;
  std::function<Json(const void* owner, SaveContext& ctx)> save;
  std::function<void(void* owner, const Json& value, LoadContext& ctx)> load;
  std::function<void(const void* from, void* to, CloneContext& ctx)> copy;
};

/// One declared method that scenes may wire to events and delayed calls may name.
struct MethodInfo {
  std::string name;
  std::function<void(void* owner)> call;
};

/// What the registry knows about a component (or field-struct) type.
class TypeInfo {
 public:
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<SceneComponent>()> create;  // null for structs
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Casts an owner pointer (void* to the registered most-derived type) from a SceneComponent*.
  std::function<void*(SceneComponent*)> fromComponent;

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
    info_.methods.push_back({name, [m](void* owner) { (static_cast<T*>(owner)->*m)(); }});
    return *this;
  }
  /// Declares the fields and methods of a base class B of T (B must have describe()).
  template <class B>
  TypeBuilder& base() {
    TypeInfo tmp;
    TypeBuilder<B> b(tmp);
    B::describe(b);
    for (auto& f : tmp.fields) {
      auto save = f.save;
      auto load = f.load;
      auto copy = f.copy;
      info_.fields.push_back(
          {f.name,
           [save](const void* o, SaveContext& c) { return save(static_cast<const B*>(static_cast<const T*>(o)), c); },
           [load](void* o, const Json& v, LoadContext& c) { load(static_cast<B*>(static_cast<T*>(o)), v, c); },
           [copy](const void* from, void* to, CloneContext& c) {
             copy(static_cast<const B*>(static_cast<const T*>(from)), static_cast<B*>(static_cast<T*>(to)), c);
           }});
    }
    for (auto& m : tmp.methods) {
      auto call = m.call;
      info_.methods.push_back({m.name, [call](void* o) { call(static_cast<B*>(static_cast<T*>(o))); }});
    }
    return *this;
  }
  /// The type being described.
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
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
  info_.fields.push_back({name,
                          [member](const void* owner, SaveContext& ctx) {
                            return FieldCodec<F>::save(static_cast<const T*>(owner)->*member, ctx);
                          },
                          [member](void* owner, const Json& value, LoadContext& ctx) {
                            FieldCodec<F>::load(static_cast<T*>(owner)->*member, value, ctx);
                          },
                          [member](const void* from, void* to, CloneContext& ctx) {
                            copyValue<F>(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, ctx);
                          }});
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
