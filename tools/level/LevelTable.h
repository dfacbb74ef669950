#pragma once
// What the level tool builds: the world's layout (where stages, lanes, the view and the hands
// are, the UI's screen), the colours, and the table of the five levels (their stages' crowds).
// The builder (LevelBuilder.cpp) turns these into scenes; the floor and marker layers are
// engine/core/Layers.h's.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace skyfist::level {

using engine::Rgba;
using engine::Vec3;

// Stages lie along +z, one every kStageLength units; the rig stops at z = kStageLength × i and
// looks ahead at its stage. Red crowds stand nearer the camera than blue ones, in lanes far
// enough apart that a hand falling on a red member does not touch a blue one; a hand going home
// from a red member never passes over the blue lane.
constexpr float kStageLength = 16;
constexpr float kRedLaneZ = 6;
constexpr float kBlueLaneZ = 11;
constexpr float kLaneHalfWidth = 2.0f;  // patrol markers sit this far left and right of a lane's centre
constexpr float kMarkerDepth = 0.2f;    // markers and sensors across the lane: less than a row gap
// The view and the hands, relative to the rig.
const Vec3 kCameraPosition{0, 12, 2};
constexpr float kCameraPitch = 65;  // degrees down; the vertical field of view is 60
constexpr float kReach = 15;        // the whole stage, nothing of the next one
constexpr float kPunchSpeed = 26;
const Vec3 kHandRest{1.5f, 3.6f, 2.8f};  // the right hand; the left one mirrors it
constexpr float kFistRadius = 0.8f;
// The UI is laid out on a portrait 1080 x 1920 screen, origin bottom-left.
constexpr float kUiWidth = 1080, kUiHeight = 1920;

// The builders scale members to this; the member template's collider and body are sized so that
// a member stands about 1.6 units tall and 0.6 wide under it.
const Vec3 kMemberScale{0.002599f, 0.00917f, 0.0026f};
constexpr float kMemberHeight = 1.93f;  // feet to the top of the head

const Rgba kRed{0.86f, 0.16f, 0.14f, 1};
const Rgba kBlue{0.16f, 0.36f, 0.92f, 1};
const Rgba kWinner{1, 0.85f, 0.3f, 1};  // gold: the winners are neither side
const Rgba kSkin{0.96f, 0.80f, 0.66f, 1};
const Rgba kKnuckle{0.90f, 0.72f, 0.58f, 1};

enum class Formation { Grid, Skewed, TurningRings, InverseRings, BreathingRings, SwingingRings, Line };

struct CrowdSpec {
  Formation formation = Formation::Grid;
  int cols = 3, rows = 2;  // grids; rings use cols as members per ring; a line uses cols members
  float speed = 0.8f;      // patrol units per second, swing radians per second
};

struct StageSpec {
  CrowdSpec red, blue;
};

// Where a level is played: each place has its own ground, edges, sky and props (the props'
// models are assets/models/<place>.glb). Nothing of a place is red or blue.
enum class Place { Street, Park, Beach, Snow, Rooftop };

struct LevelSpec {
  std::string name;
  std::vector<StageSpec> stages;
  bool treasure = false;
  bool lateScenery = false;
  Place place = Place::Park;
  Rgba floor{0.42f, 0.68f, 0.36f, 1};
  Rgba edge{0.55f, 0.45f, 0.35f, 1};  // the field's side walls
  Rgba sky{0.55f, 0.78f, 0.98f, 1};   // the camera's background
};

/// The five levels, in build order.
std::vector<LevelSpec> levelTable();

}  // namespace skyfist::level
