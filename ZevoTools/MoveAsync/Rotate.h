#pragma once
// Routine-driven turns: reserved, no operations yet.

namespace ZevoTools::MoveAsync {

class Rotate {
 public:
  Rotate() = delete;
};

}  // namespace ZevoTools::MoveAsync
