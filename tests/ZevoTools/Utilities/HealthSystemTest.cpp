// The hit-point counter: damage, healing under the cap, and its events.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ZevoTools/Utils/heleper/HealthSystem.h"

using ZevoTools::Utils::heleper::HealthSystem;

namespace {

// Checks the hit-point arithmetic by attaching counters to the three events and comparing them
// with the final health. Damage raises its event before the subtraction, then OnDead when the
// result is zero or less. Healing stops at the maximum but has no lower limit, and it leaves
// OnDead alone.
struct Counts {
  int dead = 0, healed = 0, damaged = 0;
  std::vector<int> healthSeenByDamage;
};

// The callbacks hold references to both arguments, so the counter and the health object must both
// be alive whenever an event fires.
Counts& watch(HealthSystem& h, Counts& c) {
  h.OnDead.subscribe([&c] { ++c.dead; });
  h.OnAddHealth.subscribe([&c] { ++c.healed; });
  h.OnAddDamage.subscribe([&c, &h] {
    ++c.damaged;
    c.healthSeenByDamage.push_back(h.health);
  });
  return c;
}

}  // namespace

TEST(HealthSystem, DamageAndHealingTable) {
  struct Case {
    int health, maxHealth;
    bool damage;  // else healing
    int amount;
    int expected;
    bool firesDead;
  };
  const Case cases[] = {
      {100, 100, true, 30, 70, false},   {100, 100, true, 100, 0, true},
      {0, 100, true, 5, -5, true},        // no dead state: it fires again
      {100, 100, true, -20, 120, false},  // negative damage heals past the cap
      {70, 100, false, 50, 100, false},  {20, 100, false, 10, 30, false},
      {20, 100, false, -30, -10, false},  // negative healing never fires OnDead
  };
  for (const Case& k : cases) {
    HealthSystem h(k.health, k.maxHealth);
    Counts c;
    watch(h, c);
    if (k.damage) h.AddDamage(k.amount);
    else h.AddHealth(k.amount);
    EXPECT_EQ(h.health, k.expected) << k.health << (k.damage ? " - " : " + ") << k.amount;
    EXPECT_EQ(c.dead, k.firesDead ? 1 : 0) << k.health << " - " << k.amount;
    EXPECT_EQ(c.damaged, k.damage ? 1 : 0);
    EXPECT_EQ(c.healed, k.damage ? 0 : 1);
  }
}

TEST(HealthSystem, DefaultsAndDamageSubscribersSeeTheOldValue) {
  HealthSystem h;
  EXPECT_EQ(h.health, 100);
  EXPECT_EQ(h.maxHealth, 100);
  Counts c;
  watch(h, c);
  h.AddDamage(30);
  h.AddDamage(30);
  // The second call sees 70, the result of the first, and not 40.
  EXPECT_EQ(c.healthSeenByDamage, (std::vector<int>{100, 70}));
}

TEST(HealthSystem, EventsStartWithAHarmlessCallbackAndUnsubscribeByIdentity) {
  HealthSystem h;
  EXPECT_EQ(h.OnDead.count(), 1);
  h.AddDamage(200);  // fires OnDead with no subscriber: fine

  int calls = 0;
  // Kept in a variable because removal goes by identity; writing the same lambda again would make
  // a different callback.
  ZevoTools::Callback onDead = [&] { ++calls; };
  h.OnDead.subscribe(onDead);
  h.OnDead.subscribe(onDead);
  h.OnDead.unsubscribe(onDead);
  h.OnDead.unsubscribe(ZevoTools::Callback([] {}));  // never added: ignored
  h.AddDamage(1);
  EXPECT_EQ(calls, 1);
  // One built-in callback plus two subscriptions minus one removal leaves 2.
  EXPECT_EQ(h.OnDead.count(), 2);
}

TEST(HealthSystem, HugeAmountsSaturateInsteadOfOverflowing) {
  HealthSystem h(std::numeric_limits<int>::min() + 1, 100);
  h.AddDamage(10);
  EXPECT_EQ(h.health, std::numeric_limits<int>::min());
  HealthSystem g(100, std::numeric_limits<int>::max());
  // 100 minus the smallest int lies above the largest int, so the result stops there.
  g.AddDamage(std::numeric_limits<int>::min());
  EXPECT_EQ(g.health, std::numeric_limits<int>::max());
}
