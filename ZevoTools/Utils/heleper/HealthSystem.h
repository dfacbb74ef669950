#pragma once
// A hit-point counter with a cap, and events for damage taken, health added and death.
// A plain object, not a component. There is no dead state: every AddDamage that leaves the count
// at 0 or below fires OnDead again; AddHealth brings the count back up.

#include <vector>

#include "ZevoTools/Callables.h"

namespace ZevoTools::Utils::heleper {

class HealthSystem {
 public:
  /// A list of callbacks fired in subscription order. It starts with one do-nothing callback, so
  /// firing it without subscribers is always safe.
  class Event {
   public:
    /// An event holding only the do-nothing callback.
    Event();
    /// Appends a callback (an empty one is ignored); the same callback may be added twice.
    void subscribe(Callback callback);
    /// Removes the last added copy of `callback`; one that was never added is ignored.
    void unsubscribe(const Callback& callback);
    /// Calls the callbacks subscribed when firing began, in order.
    void invoke() const;
    /// Number of callbacks, the do-nothing one included.
    int count() const { return static_cast<int>(callbacks_.size()); }

   private:
    std::vector<Callback> callbacks_;
  };

  int health = 100;     ///< current hit points; may go below zero
  int maxHealth = 100;  ///< the cap healing respects

  Event OnDead;       ///< damage left health at 0 or below
  Event OnAddHealth;  ///< health is about to be added
  Event OnAddDamage;  ///< damage is about to be taken

  /// 100 of 100.
  HealthSystem() = default;
  /// The given health and cap.
  HealthSystem(int health, int maxHealth) : health(health), maxHealth(maxHealth) {}

  /// Fires OnAddDamage (health still the old value), subtracts, fires OnDead at 0 or below.
  void AddDamage(int damage);
  /// Fires OnAddHealth (health still the old value), then health = min(health + amount, maxHealth).
  void AddHealth(int health);
  /// No effect; the object stays usable.
  void Dispose() {}
};

}  // namespace ZevoTools::Utils::heleper
