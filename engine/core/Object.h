#pragma once
// Engine objects and the references that point at them.
//
// Every engine object (node, component, texture, material...) has a nonzero ObjectId. Whoever
// creates an object owns it (a scene owns its nodes, a node its components and children);
// everybody else holds a Ref<T>. A Ref never dangles: it points at a small liveness slot that
// outlives the object, so the existence test is one load and a compare, and touching a destroyed
// object throws MissingReferenceError instead of reading freed memory.
//
// Destroyed objects are not freed on the spot: they move to a graveyard that the frame loop empties
// at a point where no hook of any component is running (see Engine.h). So even `this` inside a
// hook that destroyed its own node stays valid until the hook returns.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

using ObjectId = std::int32_t;  ///< 0 means "no object"

class Object;

/// Base of the errors raised when code touches an object through a reference that has none.
class ReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Raised when a destroyed object is touched through a reference.
class MissingReferenceError : public ReferenceError {
 public:
  using ReferenceError::ReferenceError;
};

/// Raised when a reference that was never assigned is touched.
class NullReferenceError : public ReferenceError {
 public:
  using ReferenceError::ReferenceError;
};

namespace detail {

/// The cell a Ref points at. It lives while the object lives or any Ref holds it.
struct ObjectSlot {
  Object* object = nullptr;   // null once the object is destroyed
  std::uint32_t holders = 0;  // Refs holding the slot, plus one while the object lives
  ObjectId id = 0;
  const char* typeName = "";  // kept for the error text after the object is gone
};

ObjectSlot* acquireSlot();
void releaseSlot(ObjectSlot* slot);
[[noreturn]] void throwMissing(const ObjectSlot* slot);
[[noreturn]] void throwNull();

}  // namespace detail

/// Base of every engine object. Not copyable or movable: its address is its identity.
class Object {
 public:
  /// A new object with a fresh id, in the registry of live objects.
  Object();
  /// Leaves the registry; its references turn missing.
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }                            ///< nonzero identity
  bool isDestroyed() const { return slot_->object == nullptr; }  ///< destroyed for good
  bool destroyPending() const { return destroyPending_; }        ///< Destroy was called this frame
  virtual const char* typeName() const { return "Object"; }      ///< the type's name in scene files
  virtual std::string displayName() const;                       ///< for log lines and errors

  /// Looks an object up by id in the registry of live objects; null when none.
  static Object* find(ObjectId id);
  /// Number of live objects (for leak checks in tests).
  static std::size_t liveCount();

 protected:
  /// Tears the object down when it is destroyed. The default only turns its references missing;
  /// owners of other objects (nodes) override it to destroy what they own and hand themselves to
  /// the graveyard. Called once.
  virtual void teardown();

 private:
  friend class Objects;
  template <class T>
  friend class Ref;
  detail::ObjectSlot* slot_;
  ObjectId id_;
  bool destroyPending_ = false;
};

/// Destroy operations and the graveyard. Owners call retire() with their owning pointer.
class Objects {
 public:
  /// Marks the object for destruction at the end of the current frame.
  static void destroy(Object& object);
  /// Destroys the object now: its hooks stop, its references turn missing; memory is freed later.
  static void destroyImmediate(Object& object);
  /// Takes ownership of a destroyed object until the next safe point.
  static void bury(std::unique_ptr<Object> object);
  /// Frees buried objects. Called by the frame loop where no hook runs.
  static void emptyGraveyard();
  /// Runs the deferred destroys requested so far (the frame loop's end-of-frame step).
  static void runDeferredDestroys();
  /// Turns the object's references missing and drops it from the registry (part of teardown).
  static void markDestroyed(Object& object);
  /// Number of objects waiting in the graveyard.
  static std::size_t buriedCount();

 private:
  static std::vector<detail::ObjectSlot*>& pending();
};

/// A reference to an engine object that knows when its object was destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  /// No object.
  Ref(std::nullptr_t) {}
  /// A reference to object (null for none).
  Ref(T* object) { reset(object); }
  /// A reference to object.
  Ref(T& object) { reset(&object); }
  /// Another reference to the same object.
  Ref(const Ref& other) : slot_(other.slot_) { hold(); }
  /// Takes the reference over; the source is left empty.
  Ref(Ref&& other) noexcept : slot_(other.slot_) { other.slot_ = nullptr; }
  /// A reference to a derived type, as its base.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : slot_(other.slot()) {
    hold();
  }
  /// Lets go of the slot.
  ~Ref() { drop(); }

  /// Another reference to the other's object.
  Ref& operator=(const Ref& other) {
    if (slot_ != other.slot_) {
      drop();
      slot_ = other.slot_;
      hold();
    }
    return *this;
  }
  /// Takes the other reference over; the source is left empty.
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      drop();
      slot_ = other.slot_;
      other.slot_ = nullptr;
    }
    return *this;
  }
  /// Refers to `object` (null clears).
  Ref& operator=(T* object) {
    reset(object);
    return *this;
  }
  /// Clears the reference.
  Ref& operator=(std::nullptr_t) {
    reset(nullptr);
    return *this;
  }

  /// The existence test: false when unassigned or destroyed.
  explicit operator bool() const noexcept { return slot_ != nullptr && slot_->object != nullptr; }
  /// Same as the bool test: false when unassigned or destroyed.
  bool exists() const noexcept { return static_cast<bool>(*this); }
  /// True when assigned at some point, even if the object is gone since.
  bool assigned() const noexcept { return slot_ != nullptr; }

  /// The object; throws MissingReferenceError (destroyed) or NullReferenceError (unassigned).
  T* get() const {
    if (slot_ == nullptr) detail::throwNull();
    if (slot_->object == nullptr) detail::throwMissing(slot_);
    return static_cast<T*>(slot_->object);
  }
  /// The object; throws as get() does.
  T* operator->() const { return get(); }
  /// The object; throws as get() does.
  T& operator*() const { return *get(); }
  /// The object or null, never throwing.
  T* tryGet() const noexcept { return *this ? static_cast<T*>(slot_->object) : nullptr; }
  /// The id the object had, also after it was destroyed; 0 when unassigned.
  ObjectId id() const noexcept { return slot_ ? slot_->id : 0; }

  /// Same slot: the same object, or both unassigned.
  friend bool operator==(const Ref& a, const Ref& b) { return a.slot_ == b.slot_; }
  /// True when unassigned or destroyed.
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  /// Whether the reference's live object is `b` (a destroyed one compares equal to null).
  friend bool operator==(const Ref& a, const T* b) { return a.tryGet() == b; }

  /// The liveness slot (for the engine and fast paths).
  detail::ObjectSlot* slot() const noexcept { return slot_; }
  /// A reference to whatever a slot holds.
  static Ref fromSlot(detail::ObjectSlot* slot) {
    Ref r;
    r.slot_ = slot;
    r.hold();
    return r;
  }

 private:
  void reset(T* object) {
    detail::ObjectSlot* next = object ? static_cast<const Object*>(object)->slot_ : nullptr;
    if (next == slot_) return;
    drop();
    slot_ = next;
    hold();
  }
  void hold() noexcept {
    if (slot_) ++slot_->holders;
  }
  void drop() noexcept {
    if (slot_ && --slot_->holders == 0) detail::releaseSlot(slot_);
    slot_ = nullptr;
  }

  detail::ObjectSlot* slot_ = nullptr;
};

/// Existence test on a raw pointer or a Ref, as game code writes it.
template <class T>
bool exists(const Ref<T>& ref) noexcept {
  return static_cast<bool>(ref);
}
/// The existence test for a plain pointer: not null and not destroyed.
inline bool exists(const Object* object) noexcept { return object != nullptr && !object->isDestroyed(); }

}  // namespace engine
