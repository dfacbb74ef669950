/*
 * Keeps a static score and lends out pooled labels for it. GetExp only dresses a label, while
 * AddExp and RemoveExp change the score and redraw it. All three go through instance, so start
 * must have run first.
 */
#include "game/Exp.h"

#include <algorithm>
#include <string>

#include "engine/math/MathOps.h"

namespace skyfist {

namespace {

constexpr int kKillScore = 50;

void showScore() { Exp::instance->ExpText->text = "Score " + std::to_string(Exp::exp); }

}  // namespace

void Exp::describe(engine::TypeBuilder<Exp>& t) { t.field("exps", &Exp::exps).field("ExpText", &Exp::ExpText); }

void Exp::start() {
  instance = this;
  ExpText->text = "Score " + std::to_string(exp);
}

engine::TextLabel& Exp::GetExp(bool isBlue) {
  std::vector<engine::Ref<engine::TextLabel>>& pool = instance->exps;
  // The last label is never handed out; a pool of one always hands out its only label (wrap
  // by 0 gives 0).
  const float turns = static_cast<float>(static_cast<int>(pool.size()) - 1);
  // With five labels turns is 4, so the indexes run 0, 1, 2, 3, 0.
  const auto i = static_cast<std::size_t>(engine::math::wrap(static_cast<float>(expIndex), turns));
  ++expIndex;
  engine::TextLabel& label = *pool.at(i);
  label.color = isBlue ? engine::Rgba{0, 0, 1, 1} : engine::Rgba{1, 0, 0, 1};
  label.text = isBlue ? "-50" : "50";
  const float scale = isBlue ? 0.8f : 1.0f;
  label.node().setLocalScale({scale, scale, scale});
  return label;
}

void Exp::AddExp() {
  exp += kKillScore;
  showScore();
}

void Exp::RemoveExp() {
  // A score of 30 becomes 0, not -20.
  exp = std::max(exp - kKillScore, 0);
  showScore();
}

}  // namespace skyfist
