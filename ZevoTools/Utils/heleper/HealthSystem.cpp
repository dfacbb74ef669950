#include "ZevoTools/Utils/heleper/HealthSystem.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace ZevoTools::Utils::heleper {

namespace {

// Hit points saturate at the int range instead of overflowing (which would be undefined).
int saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

HealthSystem::Event::Event() {
  callbacks_.emplace_back([] {});
}

void HealthSystem::Event::subscribe(Callback callback) {
  if (callback) callbacks_.push_back(std::move(callback));
}

void HealthSystem::Event::unsubscribe(const Callback& callback) {
  // Nobody else holds the do-nothing callback, so it can never match and always stays.
  auto it = std::find(callbacks_.rbegin(), callbacks_.rend(), callback);
  if (it != callbacks_.rend()) callbacks_.erase(std::next(it).base());
}

void HealthSystem::Event::invoke() const {
  // A copy: a subscriber may (un)subscribe, or destroy the health system, while it runs.
  const std::vector<Callback> callbacks = callbacks_;
  for (const Callback& c : callbacks) c();
}

void HealthSystem::AddDamage(int damage) {
  OnAddDamage.invoke();
  health = saturate(static_cast<std::int64_t>(health) - damage);
  if (health <= 0) OnDead.invoke();
}

void HealthSystem::AddHealth(int amount) {
  OnAddHealth.invoke();
  health = std::min(saturate(static_cast<std::int64_t>(health) + amount), maxHealth);
}

}  // namespace ZevoTools::Utils::heleper
