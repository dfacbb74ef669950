#pragma once
// Two ways to reach one shared instance of a type.
//
//   class Audio : public Singleton<Audio> { ... };  Audio& a = Audio::Get();
//   NativeSingleton<Config> config;                  Config& c = config.instance();
//
// Singleton<T>::Get returns the live instance it handed out before; else the first active T in
// the loaded scenes; else a new T added to the active node "GameManager"; else a new T on a new
// node named after T's class. The node is not kept across scene loads, so after a load Get
// looks again. NativeSingleton makes one T per NativeSingleton object, on first use.

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools {

namespace detail {
/// A type's class name without namespaces or template arguments ("ns::Audio<int>" -> "Audio").
std::string unqualifiedClassName(const std::type_info& type);
}  // namespace detail

template <class T>
class Singleton : public engine::SceneComponent {
 public:
  /// The one instance of T, found or made (see the header comment).
  static T& Get() {
    if (_instance) return *_instance;
    engine::Engine& eng = engine::Engine::current();
    _instance = eng.findFirstObjectOfType<T>();
    if (!_instance) {
      engine::SceneNode* host = eng.findNode("GameManager");
      if (host == nullptr) host = &eng.activeScene().createNode(detail::unqualifiedClassName(typeid(T)));
      _instance = &host->addComponent<T>();
    }
    return *_instance;
  }

 protected:
  Singleton() = default;

 private:
  static inline engine::Ref<T> _instance;
};

template <class T>
class NativeSingleton {
 public:
  /// The T of this object, made with its default constructor on first use.
  T& instance() {
    if (!_instance) _instance = std::make_unique<T>();
    return *_instance;
  }

 private:
  std::unique_ptr<T> _instance;
};

}  // namespace ZevoTools
