#pragma once
// The score counter and the pool of floating score labels that dying characters send to it.

#include <vector>

#include "engine/records/TextLabel.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class Exp : public engine::SceneComponent {
 public:
  static inline engine::Ref<Exp> instance;  ///< set in start; its node is the labels' flight target
  static inline int expIndex = 0;           ///< labels handed out so far
  static inline int exp = 0;                ///< the score

  std::vector<engine::Ref<engine::TextLabel>> exps;  ///< the label pool (inactive labels)
  engine::Ref<engine::TextLabel> ExpText;            ///< the score display

  void start() override;
  /// The next label of the pool, coloured, texted and scaled for the side.
  static engine::TextLabel& GetExp(bool isBlue);
  /// Score + 50.
  static void AddExp();
  /// Score - 50, not below 0.
  static void RemoveExp();

  static void describe(engine::TypeBuilder<Exp>& t);
};

}  // namespace skyfist
