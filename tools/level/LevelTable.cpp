#include "tools/level/LevelTable.h"

namespace skyfist::level {

// The five levels. Every formation appears: grids and skewed grids, turning, breathing and
// swinging rings, and the turning line. A level opens with a grid (its members stand where they
// were built until they walk); crowds walk at most 0.8 units per second, so a member is still
// under the fist it was tapped for.
std::vector<LevelSpec> levelTable() {
  using F = Formation;
  std::vector<LevelSpec> l(5);
  l[0].name = "Level 1";
  l[0].stages = {{{F::Grid, 3, 2, 0.6f}, {F::Grid, 2, 2, 0.6f}},
                 {{F::Grid, 3, 2, 0.7f}, {F::Grid, 3, 2, 0.7f}},
                 {{F::Grid, 4, 2, 0.8f}, {F::Grid, 3, 2, 0.8f}}};
  l[0].treasure = true;
  l[0].place = Place::Street;
  l[0].floor = Rgba{0.40f, 0.41f, 0.44f, 1};
  l[0].edge = Rgba{0.66f, 0.65f, 0.62f, 1};
  l[0].sky = Rgba{0.64f, 0.80f, 0.94f, 1};
  l[1].name = "Level 2";
  l[1].stages = {{{F::Skewed, 3, 2, 0.7f}, {F::Grid, 2, 2, 0.7f}},
                 {{F::TurningRings, 6, 2, 0}, {F::Grid, 3, 2, 0.7f}},
                 {{F::Skewed, 4, 2, 0.8f}, {F::Grid, 3, 2, 0.8f}}};
  l[1].place = Place::Park;
  l[1].floor = Rgba{0.45f, 0.68f, 0.34f, 1};
  l[1].edge = Rgba{0.36f, 0.56f, 0.30f, 1};
  l[1].sky = Rgba{0.56f, 0.80f, 0.98f, 1};
  l[2].name = "Level 3";
  l[2].stages = {{{F::Grid, 3, 3, 0.7f}, {F::Grid, 2, 2, 0.7f}},
                 {{F::Line, 6, 1, 0}, {F::Grid, 3, 2, 0.7f}},
                 {{F::BreathingRings, 6, 2, 0}, {F::Grid, 3, 2, 0.8f}},
                 {{F::InverseRings, 6, 2, 0}, {F::Grid, 3, 2, 0.8f}}};
  l[2].treasure = true;
  l[2].place = Place::Beach;
  l[2].floor = Rgba{0.90f, 0.80f, 0.56f, 1};
  l[2].edge = Rgba{0.82f, 0.70f, 0.48f, 1};
  l[2].sky = Rgba{0.52f, 0.84f, 0.98f, 1};
  l[3].name = "Level 4";
  l[3].stages = {{{F::Skewed, 3, 3, 0.7f}, {F::Grid, 2, 2, 0.7f}},
                 {{F::SwingingRings, 6, 2, 0.6f}, {F::Grid, 3, 2, 0.7f}},
                 {{F::TurningRings, 6, 2, 0}, {F::Grid, 3, 2, 0.8f}},
                 {{F::Line, 7, 1, 0}, {F::Grid, 3, 2, 0.8f}}};
  l[3].place = Place::Snow;
  l[3].floor = Rgba{0.88f, 0.91f, 0.94f, 1};
  l[3].edge = Rgba{0.80f, 0.84f, 0.88f, 1};
  l[3].sky = Rgba{0.78f, 0.84f, 0.90f, 1};
  l[4].name = "Level 5";
  l[4].stages = {{{F::Grid, 4, 2, 0.7f}, {F::Grid, 3, 2, 0.7f}},
                 {{F::BreathingRings, 6, 2, 0}, {F::Grid, 3, 2, 0.7f}},
                 {{F::SwingingRings, 6, 2, 0.7f}, {F::Grid, 3, 2, 0.8f}},
                 {{F::Line, 7, 1, 0}, {F::Grid, 3, 2, 0.8f}},
                 {{F::Skewed, 4, 3, 0.8f}, {F::Grid, 3, 2, 0.8f}}};
  l[4].lateScenery = true;
  l[4].place = Place::Rooftop;
  l[4].floor = Rgba{0.58f, 0.44f, 0.34f, 1};  // a wooden deck on the roof
  l[4].edge = Rgba{0.50f, 0.47f, 0.50f, 1};
  l[4].sky = Rgba{0.96f, 0.68f, 0.50f, 1};
  return l;
}

}  // namespace skyfist::level
