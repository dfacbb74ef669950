#include "game/Coin.h"

#include <limits>
#include <string>

#include "engine/device/SettingsStore.h"

namespace skyfist {

namespace {
constexpr int kBoxReward = 500;
}  // namespace

void Coin::describe(engine::TypeBuilder<Coin>& t) { t.field("text", &Coin::text); }

void Coin::start() {
  instance = this;
  amount = engine::settings().getInt("Coin", 0);
  text->text = std::to_string(amount);
}

void Coin::Increment() {
  // A count at the top of the stored range stays there instead of overflowing.
  amount = amount > std::numeric_limits<int>::max() - kBoxReward ? std::numeric_limits<int>::max() : amount + kBoxReward;
  // Saved at once, before the display: a scene start reads the count back from the store.
  engine::SettingsStore& store = engine::settings();
  store.setInt("Coin", amount);
  store.save();
  instance->text->text = std::to_string(amount);
}

}  // namespace skyfist
