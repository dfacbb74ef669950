/*
 * Keeps one program-wide list of key bindings and runs the callbacks of freshly pressed keys from
 * the update of a scene component. Add, Remove, Clear and Set first make sure that component
 * exists and then edit the list, so the bindings outlast the component that dispatches them. The
 * pointer helpers at the end read the input directly, except that the swipe tests also use the
 * movement MouseVelocity last stored.
 */
#include "ZevoTools/InputListenner.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace ZevoTools {

namespace {

// A function-local static is built on first use, so a binding made during another file's static
// initialisation still finds a constructed list.
std::vector<std::shared_ptr<InputListenner::Binding>>& bindings() {
  static std::vector<std::shared_ptr<InputListenner::Binding>> list;
  return list;
}

// The dispatcher is kept by id, not by reference: the registry answers "still alive?" and nothing
// static outlives the engine's object slots at exit.
engine::ObjectId gInstanceId = 0;

}  // namespace

InputListenner::NamedCallback InputListenner::NamedCallback::of(engine::SceneComponent& target, std::string method) {
  const engine::TypeInfo* type = engine::TypeRegistry::of(target);
  const engine::MethodInfo* info = type ? type->findMethod(method) : nullptr;
  if (!info)
    throw std::invalid_argument("InputListenner: " + target.displayName() + " has no method \"" + method + "\"");
  // The closure holds a Ref and its own copy of the method info, so it can outlive both the
  // component and this lookup.
  engine::Ref<engine::SceneComponent> ref(target);
  auto cast = type->fromComponent;
  return NamedCallback(std::move(method), [ref, m = *info, cast] {
    if (engine::SceneComponent* c = ref.tryGet()) m.call(cast(c));
  });
}

const std::vector<std::shared_ptr<InputListenner::Binding>>& InputListenner::keyValuePairs() { return bindings(); }

// The returned pointer stays valid when the list grows, because growth moves the shared_ptrs and
// not the Binding objects they own.
InputListenner::Binding* InputListenner::find(int keyCode) {
  for (const auto& b : bindings())
    if (b->value == keyCode) return b.get();
  return nullptr;
}

// The id starts at 0, and the cast yields null when the lookup finds nothing, so first use and a
// destroyed dispatcher take the same path.
void InputListenner::CheckInstance() {
  if (dynamic_cast<InputListenner*>(engine::Object::find(gInstanceId))) return;
  engine::Engine* eng = engine::Engine::tryCurrent();
  if (!eng) return;  // no scene to put it in; the bindings are kept all the same
  engine::SceneNode& node = eng->activeScene().createNode("Inputlistenner");
  gInstanceId = node.addComponent<InputListenner>().id();
}

void InputListenner::Add(engine::KeyCode keyCode, NamedCallback _event) {
  CheckInstance();
  Binding* binding = find(static_cast<int>(keyCode));
  if (!binding) {
    bindings().push_back(std::make_shared<Binding>(static_cast<int>(keyCode), std::vector<NamedCallback>{}));
    binding = bindings().back().get();
  }
  binding->value1.push_back(std::move(_event));
}

// With callbacks Jump, Fire, Jump, removing Jump leaves Fire, Jump.
void InputListenner::Remove(engine::KeyCode keyCode, const NamedCallback& _event) {
  CheckInstance();
  Binding* binding = find(static_cast<int>(keyCode));
  if (!binding) {
    engine::log::info("kaldırilmaya çalışılan key dictionary de yok");
    return;
  }
  auto& calls = binding->value1;
  for (auto it = calls.begin(); it != calls.end(); ++it)
    if (it->method == _event.method) {
      // The erase invalidates the iterator, so the loop must end here.
      calls.erase(it);
      return;
    }
}

// The emptied binding stays in the list, so the key keeps its place in the dispatch order when Set
// refills it.
void InputListenner::Clear(engine::KeyCode keyCode) {
  CheckInstance();
  if (Binding* binding = find(static_cast<int>(keyCode))) binding->value1.clear();
}

void InputListenner::Set(engine::KeyCode keyCode, NamedCallback _event) {
  Clear(keyCode);
  Add(keyCode, std::move(_event));
}

void InputListenner::update() {
  const auto& list = bindings();
  // Indices are used because a push_back from a callback would invalidate iterators; the size is
  // read again at each step.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Held by a copy: a callback may add bindings (moving the list) or change this one.
    const std::shared_ptr<Binding> binding = list[i];
    if (!engine::Input::getKeyDown(static_cast<engine::KeyCode>(binding->value))) continue;
    for (std::size_t j = 0; j < binding->value1.size(); ++j) {
      const Callback call = binding->value1[j].call;  // the callback may remove itself
      if (call) call();
    }
  }
}

float InputPogo::MouseX() { return engine::Input::getAxis("Mouse X"); }
float InputPogo::MouseY() { return engine::Input::getAxis("Mouse Y"); }

engine::Vec2 InputPogo::MouseVelocity() {
  mouseVelocity = {MouseX(), MouseY()};
  return mouseVelocity;
}

bool InputPogo::MouseDown() { return engine::Input::getMouseButtonDown(0); }
bool InputPogo::MouseUp() { return engine::Input::getMouseButtonUp(0); }
bool InputPogo::MouseHold() { return engine::Input::getMouseButton(0); }

// With 0.5 on Mouse X, a stored y of 0.1 counts as a swipe and 0.4 does not; exactly 0.3 on either
// axis fails.
bool InputPogo::SwipingRight() { return MouseX() > Tolerance && mouseVelocity.y < Tolerance; }
bool InputPogo::SwipingLeft() { return MouseX() < -Tolerance && mouseVelocity.y < Tolerance; }
bool InputPogo::SwipingUp() { return MouseY() > Tolerance && mouseVelocity.x < Tolerance; }
bool InputPogo::SwipingDown() { return MouseY() < -Tolerance && mouseVelocity.x < Tolerance; }

}  // namespace ZevoTools
