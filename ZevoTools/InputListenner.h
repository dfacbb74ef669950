#pragma once
// Two small input front ends:
//   InputListenner  binds callbacks to keys; each frame the callbacks of every key that went down
//                   in that frame run. Its bindings are shared and live for the whole run; the
//                   dispatching node "Inputlistenner" is made on demand by Add/Remove/Clear/Set
//                   and does not survive a scene load (the next of those calls makes a new one).
//   InputPogo       static read-outs of the pointer: axes, button states and four swipe tests.

#include <memory>
#include <string>
#include <vector>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Tuples.h"
#include "engine/loop/Input.h"
#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools {

class InputListenner : public engine::SceneComponent {
 public:
  /// A callback and the name of the method it calls; Remove compares only that name.
  struct NamedCallback {
    std::string method;
    Callback call;

    /// A callback under the name of the method it calls.
    NamedCallback(std::string method_, Callback call_) : method(std::move(method_)), call(std::move(call_)) {}
    /// The registered method `method` of a component, named after it; the call does nothing once
    /// the component is gone. Throws std::invalid_argument when the type has no such method.
    static NamedCallback of(engine::SceneComponent& target, std::string method);
  };

  /// One key's binding: its key code (`value`) and its callbacks in order (`value1`).
  using Binding = Tuple2<int, std::vector<NamedCallback>>;

  /// No fields.
  static void describe(engine::TypeBuilder<InputListenner>&) {}

  /// The shared bindings, in the order they were made; a binding is never taken out.
  static const std::vector<std::shared_ptr<Binding>>& keyValuePairs();

  /// Appends `_event` to the key's callbacks, making the key's binding when it has none.
  static void Add(engine::KeyCode keyCode, NamedCallback _event);
  /// Removes the key's first callback whose method name equals `_event`'s. A key without a
  /// binding writes "kaldırilmaya çalışılan key dictionary de yok" to the engine log.
  static void Remove(engine::KeyCode keyCode, const NamedCallback& _event);
  /// Empties the key's callbacks; a key without a binding is left alone.
  static void Clear(engine::KeyCode keyCode);
  /// Makes `_event` the key's only callback.
  static void Set(engine::KeyCode keyCode, NamedCallback _event);

  /// Runs the callbacks of each key that went down this frame, binding by binding in order. The
  /// list is read afresh at each step, so a callback's changes take effect within the same pass.
  void update() override;

 private:
  static void CheckInstance();
  static Binding* find(int keyCode);
};

class InputPogo {
 public:
  /// Axis threshold of the swipe tests.
  static constexpr float Tolerance = 0.3f;
  /// The pointer movement stored by the last read of MouseVelocity(); (0, 0) before the first.
  static inline engine::Vec2 mouseVelocity{};

  static float MouseX();                ///< the input axis "Mouse X" of this frame
  static float MouseY();                ///< the input axis "Mouse Y" of this frame
  static engine::Vec2 MouseVelocity();  ///< (MouseX, MouseY), also stored in mouseVelocity
  static bool MouseDown();              ///< the primary button went down this frame
  static bool MouseUp();                ///< the primary button was released this frame
  static bool MouseHold();              ///< the primary button is held

  // The swipe tests read their own axis now and the other one from mouseVelocity as last stored
  // (they do not refresh it; read MouseVelocity() first for this frame's). The cross test is
  // one-sided: a large negative value passes.
  static bool SwipingRight();  ///< MouseX > 0.3 and mouseVelocity.y < 0.3
  static bool SwipingLeft();   ///< MouseX < -0.3 and mouseVelocity.y < 0.3
  static bool SwipingUp();     ///< MouseY > 0.3 and mouseVelocity.x < 0.3
  static bool SwipingDown();   ///< MouseY < -0.3 and mouseVelocity.x < 0.3
};

}  // namespace ZevoTools
