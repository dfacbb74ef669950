#pragma once
// Routine-driven moves: reserved, no operations yet.

namespace ZevoTools::MoveAsync {

class Move {
 public:
  Move() = delete;
};

}  // namespace ZevoTools::MoveAsync
