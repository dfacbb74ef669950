#pragma once
// Small development helpers: a short toast on the phone, and find-or-take of engine objects.

#include <string_view>

#include "engine/core/Object.h"
#include "engine/loop/Engine.h"

namespace ZevoTools {

class Helper {
 public:
  // Names in the phone operating system's own class library.
  static constexpr const char* ClassName = "android.widget.Toast";
  static constexpr const char* ClassName1 = "java.lang.String";
  static constexpr const char* MethodName = "getApplicationContext";
  static constexpr const char* MethodName1 = "makeText";

  /// Whether the program runs on a phone with the operating system's bridge (not in this build).
  static bool isMobilePlatform();
  /// Shows a short toast on the phone; does nothing elsewhere.
  static void ShowToast(std::string_view text);

  /// `a` when it is a live engine object, else the first loaded active T of the running engine
  /// (null when there is none, or no engine runs).
  template <class T>
  static T* instance(T* a) {
    if (engine::exists(a)) return a;
    engine::Engine* eng = engine::Engine::tryCurrent();
    return eng ? eng->findFirstObjectOfType<T>() : nullptr;
  }
  /// As instance(T*), for a reference.
  template <class T>
  static T* instance(const engine::Ref<T>& a) {
    return instance<T>(a.tryGet());
  }
};

}  // namespace ZevoTools
