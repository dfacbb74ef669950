#include "engine/core/Object.h"

#include <unordered_map>

namespace engine {
namespace {

// Slots are recycled through a free list so that creating objects in steady state does not
// allocate once the list has warmed up.
struct SlotPool {
  std::vector<std::unique_ptr<detail::ObjectSlot[]>> blocks;
  std::vector<detail::ObjectSlot*> free;
  static constexpr std::size_t kBlock = 1024;

  detail::ObjectSlot* take() {
    if (free.empty()) {
      blocks.emplace_back(new detail::ObjectSlot[kBlock]);
      for (std::size_t i = kBlock; i-- > 0;) free.push_back(&blocks.back()[i]);
    }
    detail::ObjectSlot* s = free.back();
    free.pop_back();
    *s = detail::ObjectSlot{};
    return s;
  }
  void give(detail::ObjectSlot* s) { free.push_back(s); }
};

SlotPool& slotPool() {
  static SlotPool* pool = new SlotPool();  // never destroyed: Refs in statics may outlive main
  return *pool;
}

std::unordered_map<ObjectId, Object*>& registry() {
  static auto* map = new std::unordered_map<ObjectId, Object*>();
  return *map;
}

std::vector<std::unique_ptr<Object>>& graveyard() {
  static auto* g = new std::vector<std::unique_ptr<Object>>();
  return *g;
}

ObjectId nextId = 0;

}  // namespace

namespace detail {

ObjectSlot* acquireSlot() { return slotPool().take(); }

void releaseSlot(ObjectSlot* slot) { slotPool().give(slot); }

void throwMissing(const ObjectSlot* slot) {
  throw MissingReferenceError(std::string("The object of type '") + slot->typeName + "' (id " +
                              std::to_string(slot->id) + ") has been destroyed but you are still trying to access it.");
}

void throwNull() { throw NullReferenceError("The reference has not been assigned."); }

}  // namespace detail

Object::Object() : slot_(detail::acquireSlot()), id_(++nextId) {
  slot_->object = this;
  slot_->holders = 1;
  slot_->id = id_;
  registry().emplace(id_, this);
}

Object::~Object() {
  if (slot_->object != nullptr) Objects::markDestroyed(*this);
  if (--slot_->holders == 0) detail::releaseSlot(slot_);
}

std::string Object::displayName() const { return std::string(typeName()) + " #" + std::to_string(id_); }

Object* Object::find(ObjectId id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

std::size_t Object::liveCount() { return registry().size(); }

void Object::teardown() { Objects::markDestroyed(*this); }

void Objects::markDestroyed(Object& object) {
  if (object.slot_->object == nullptr) return;
  object.slot_->typeName = object.typeName();
  object.slot_->object = nullptr;
  registry().erase(object.id_);
}

std::vector<detail::ObjectSlot*>& Objects::pending() {
  static auto* p = new std::vector<detail::ObjectSlot*>();
  return *p;
}

void Objects::destroy(Object& object) {
  if (object.isDestroyed() || object.destroyPending_) return;
  object.destroyPending_ = true;
  ++object.slot_->holders;  // the list holds the slot, so a pending entry never dangles
  pending().push_back(object.slot_);
}

void Objects::destroyImmediate(Object& object) {
  if (object.isDestroyed()) return;
  object.teardown();
}

void Objects::runDeferredDestroys() {
  // Destroying one object may destroy others (a node's children) or request more destroys,
  // which append to the list and are handled in the same pass.
  auto& list = pending();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (Object* o = list[i]->object) o->teardown();
  }
  for (detail::ObjectSlot* s : list) {
    if (--s->holders == 0) detail::releaseSlot(s);
  }
  list.clear();
}

void Objects::bury(std::unique_ptr<Object> object) { graveyard().push_back(std::move(object)); }

void Objects::emptyGraveyard() {
  // A destructor may bury more objects (owned children); loop until nothing is left.
  auto& g = graveyard();
  while (!g.empty()) {
    std::vector<std::unique_ptr<Object>> batch;
    batch.swap(g);
    batch.clear();
    if (g.empty()) g.swap(batch);  // keeps the room for the next frame's dead
  }
}

std::size_t Objects::buriedCount() { return graveyard().size(); }

}  // namespace engine
