/*
 * Builds the game's models from numbers in code and returns them as GLB files in memory. Each
 * builder function fills a ModelDef with coloured meshes and named nodes, and the person also gets
 * joints and animation clips; generateAll passes each result to writeGlb. A MeshBuilder works like
 * a pen: colour, joint, team flag and transform apply to the shapes added after them, so the order
 * of statements matters. Nodes name their parent and mesh by index, with -1 for none, so the order
 * in which both are pushed matters as well.
 */
#include "tools/artgen/ArtGen.h"

#include "tools/artgen/GlbWriter.h"

// Sizes are in metres, in the engine's frame: y up, the model faces +z, its left side is -x.
// Nothing here is red or blue: those are the crowds' colours, which must stand out.

namespace artgen {

namespace {

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kSkin{245, 204, 168, 255};
constexpr Rgba8 kShoe{58, 56, 62, 255};
constexpr Rgba8 kEye{40, 32, 30, 255};

// Takes plain ints so that colours can be written without casts; the alpha is always 255. A value
// outside 0 to 255 would wrap round without a warning.
Rgba8 rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

// Puts w last, the order in which glTF stores rotations.
Vec4 asVec4(Quat q) { return {q.x, q.y, q.z, q.w}; }

/// Up-pointing parts lean forward (+z) for positive degrees; hanging limbs swing backwards.
Quat pitch(float deg) { return Quat::angleAxis(deg, {1, 0, 0}); }
/// A hanging limb swings forward for positive degrees.
Quat swing(float deg) { return pitch(-deg); }
/// Turns about the vertical: positive turns forward towards +x.
Quat yaw(float deg) { return Quat::angleAxis(deg, {0, 1, 0}); }
/// A hanging limb moves towards +x for positive degrees.
Quat roll(float deg) { return Quat::angleAxis(deg, {0, 0, 1}); }

// --- the person -------------------------------------------------------------------------------

enum PersonJoint {
  // These values are indices into the list that personJoints() returns, and the meshes, parents
  // and tracks use them as such. A joint added or moved here has to be added or moved there in the
  // same place, with parents before their children.
  Hips,
  Spine,
  Head,
  UpperArmL,
  LowerArmL,
  UpperArmR,
  LowerArmR,
  UpperLegL,
  LowerLegL,
  UpperLegR,
  LowerLegR,
  JointCount
};

constexpr float kHipsY = 0.98f;

// Each offset is relative to the parent joint, while personMesh() places its shapes in model
// coordinates. To compare them, add up the chain: the left elbow is at 0.98 + 0.12 + 0.40 - 0.30 =
// 1.20, just inside the forearm that spans 0.95 to 1.22.
std::vector<JointDef> personJoints() {
  return {
      {"Hips", -1, {0, kHipsY, 0}},
      {"Spine", Hips, {0, 0.12f, 0}},
      {"Head", Spine, {0, 0.50f, 0}},
      {"UpperArm.L", Spine, {-0.31f, 0.40f, 0}},
      {"LowerArm.L", UpperArmL, {0, -0.30f, 0}},
      {"UpperArm.R", Spine, {0.31f, 0.40f, 0}},
      {"LowerArm.R", UpperArmR, {0, -0.30f, 0}},
      {"UpperLeg.L", Hips, {-0.12f, -0.06f, 0}},
      {"LowerLeg.L", UpperLegL, {0, -0.45f, 0}},
      {"UpperLeg.R", Hips, {0.12f, -0.06f, 0}},
      {"LowerLeg.R", UpperLegR, {0, -0.45f, 0}},
  };
}

// Builds the body in its rest pose, each shape bound to the joint that was set last. If a joint's
// offset changes, the shapes around it have to move too, or the limb will turn about the wrong
// point.
MeshBuilder personMesh() {
  MeshBuilder m;
  m.name = "Person";
  // Clothes take the crowd's colour; head and hands stay skin, shoes dark.
  m.team = true;
  m.color = kWhite;
  m.joint = Hips;
  m.block({0, 0.86f, 0}, {0.40f, 0.24f}, {0.42f, 0.25f}, 0.22f);
  m.joint = Spine;
  m.block({0, 1.06f, 0}, {0.40f, 0.24f}, {0.54f, 0.28f}, 0.50f);
  for (int side = -1; side <= 1; side += 2) {
    const float x = 0.31f * static_cast<float>(side);
    // The team flag and colour are set again on each pass because the shoe and the hand at the end
    // of the previous pass have changed them.
    m.team = true;
    m.color = kWhite;
    m.joint = side < 0 ? UpperArmL : UpperArmR;
    m.prism({x, 1.21f, 0}, 0.066f, 0.078f, 0.31f, 6);
    m.joint = side < 0 ? LowerArmL : LowerArmR;
    m.prism({x, 0.95f, 0}, 0.056f, 0.064f, 0.27f, 6);
    const float lx = 0.12f * static_cast<float>(side);
    m.joint = side < 0 ? UpperLegL : UpperLegR;
    m.prism({lx, 0.46f, 0}, 0.080f, 0.095f, 0.47f, 8);
    m.joint = side < 0 ? LowerLegL : LowerLegR;
    m.prism({lx, 0.08f, 0}, 0.064f, 0.078f, 0.40f, 8);
    m.team = false;
    m.color = kShoe;
    // There is no foot joint, so the shoe moves with the shin. Its centre at 0.05 and height of
    // 0.10 put the sole at y 0, and the shift along z makes the toes point forward.
    m.box({lx, 0.05f, 0.04f}, {0.13f, 0.10f, 0.27f});
    m.color = kSkin;
    // The leg lines above have changed the joint, so it goes back to the forearm here; otherwise
    // the hand would swing with the shin.
    m.joint = side < 0 ? LowerArmL : LowerArmR;
    m.box({x, 0.885f, 0.0f}, {0.115f, 0.125f, 0.115f});
  }
  m.team = false;
  m.color = kSkin;
  m.joint = Head;
  m.prism({0, 1.53f, 0}, 0.075f, 0.07f, 0.10f, 6);
  m.ball({0, 1.75f, 0.01f}, {0.17f, 0.18f, 0.175f}, 10, 7);
  m.color = kEye;
  for (int side = -1; side <= 1; side += 2)
    m.box({0.065f * static_cast<float>(side), 1.775f, 0.17f}, {0.04f, 0.045f, 0.03f});
  return m;
}

// Makes a rotation track with one key per time. times and qs must have the same length, which is
// not checked here. Each rotation is normalised because the poses are products of several turns.
TrackDef rotations(int joint, std::vector<float> times, const std::vector<Quat>& qs) {
  TrackDef t;
  t.joint = joint;
  t.times = std::move(times);
  for (Quat q : qs) t.values.push_back(asVec4(q.normalized()));
  return t;
}

// Makes a translation track for the hips. The heights replace the joint's own offset and are not
// added to it, so callers write them as kHipsY plus or minus something; x and z stay 0 and the
// fourth value is only filler.
TrackDef hipsHeights(std::vector<float> times, const std::vector<float>& ys) {
  TrackDef t;
  t.joint = Hips;
  t.translation = true;
  t.times = std::move(times);
  for (float y : ys) t.values.push_back({0, y, 0, 0});
  return t;
}

// The last key of each track equals the first, so the clip can repeat without a jump. The hips
// sink by just 6 mm while the spine and head tilt against each other.
ClipDef idleClip() {
  const std::vector<float> t{0, 1, 2};
  ClipDef c{"Idle", {}};
  c.tracks.push_back(hipsHeights(t, {kHipsY, kHipsY - 0.006f, kHipsY}));
  c.tracks.push_back(rotations(Spine, t, {pitch(0), pitch(2.5f), pitch(0)}));
  c.tracks.push_back(rotations(Head, t, {pitch(0), pitch(-2), pitch(0)}));
  // The left arm rolls by negative degrees and the right by positive ones, so both stand a little
  // away from the body.
  c.tracks.push_back(rotations(UpperArmL, t, {roll(-5) * swing(2), roll(-6) * swing(-2), roll(-5) * swing(2)}));
  c.tracks.push_back(rotations(UpperArmR, t, {roll(5) * swing(2), roll(6) * swing(-2), roll(5) * swing(2)}));
  c.tracks.push_back(rotations(LowerArmL, t, {swing(8), swing(10), swing(8)}));
  c.tracks.push_back(rotations(LowerArmR, t, {swing(8), swing(10), swing(8)}));
  return c;
}

ClipDef walkClip() {
  // One stride a second: the left foot strikes at 0, the right at 0.5.
  const std::vector<float> t{0, 0.25f, 0.5f, 0.75f, 1};
  ClipDef c{"Walk", {}};
  // The body is lowest, at 0.95, when a foot strikes, and highest, at 0.995, when one leg passes
  // the other.
  c.tracks.push_back(hipsHeights(t, {kHipsY - 0.03f, kHipsY + 0.015f, kHipsY - 0.03f, kHipsY + 0.015f, kHipsY - 0.03f}));
  // At key 0 the left leg is in front, and a yaw of 6 brings the left hip forward with it. The
  // spine turns back by 8, which leaves the chest about 2 degrees the other way.
  c.tracks.push_back(rotations(Hips, t, {yaw(6), yaw(0), yaw(-6), yaw(0), yaw(6)}));
  c.tracks.push_back(
      rotations(Spine, t, {yaw(-8) * pitch(5), pitch(5), yaw(8) * pitch(5), pitch(5), yaw(-8) * pitch(5)}));
  // These four rows are the left side's angles at the five keys. The arm goes against the leg, -26
  // when the leg is at 28, and each row ends on the value it began with so that the walk can loop.
  const float leg[5] = {28, 0, -28, 0, 28};
  // Negative degrees fold the shin backwards. The -60 falls at 0.75, while the leg swings forward
  // again, and lifts the foot clear of the ground.
  const float knee[5] = {-6, -12, -22, -60, -6};
  const float arm[5] = {-26, 0, 26, 0, -26};
  const float elbow[5] = {12, 22, 40, 22, 12};
  std::vector<Quat> legL, legR, kneeL, kneeR, armL, armR, elbowL, elbowR;
  for (int i = 0; i < 5; ++i) {
    // For i = 0 to 4 this gives 2, 3, 0, 1, 2. The remainder is by 4 and not 5 because key 4
    // repeats key 0; so the right side also ends where it began.
    const int o = (i + 2) % 4;  // the right side, half a stride later
    legL.push_back(swing(leg[i]));
    legR.push_back(swing(leg[o]));
    kneeL.push_back(swing(knee[i]));
    kneeR.push_back(swing(knee[o]));
    armL.push_back(roll(-6) * swing(arm[i]));
    armR.push_back(roll(6) * swing(arm[o]));
    elbowL.push_back(swing(elbow[i]));
    elbowR.push_back(swing(elbow[o]));
  }
  c.tracks.push_back(rotations(UpperLegL, t, legL));
  c.tracks.push_back(rotations(UpperLegR, t, legR));
  c.tracks.push_back(rotations(LowerLegL, t, kneeL));
  c.tracks.push_back(rotations(LowerLegR, t, kneeR));
  c.tracks.push_back(rotations(UpperArmL, t, armL));
  c.tracks.push_back(rotations(UpperArmR, t, armR));
  c.tracks.push_back(rotations(LowerArmL, t, elbowL));
  c.tracks.push_back(rotations(LowerArmR, t, elbowR));
  return c;
}

// Seated clips put the seat (the person's bottom) at the model's origin; the shins hang below it.
constexpr float kSeatedHipsY = 0.13f;

// Adds the tracks shared by the seated clips, each holding one pose for as many keys as t has. The
// thighs swing 88 degrees forward and the shins 84 back from there, which leaves them 88 - 84 = 4
// degrees from hanging straight down.
void seatedLegs(ClipDef& c, const std::vector<float>& t) {
  const std::vector<float> hips(t.size(), kSeatedHipsY);
  c.tracks.push_back(hipsHeights(t, hips));
  for (int j : {UpperLegL, UpperLegR}) c.tracks.push_back(rotations(j, t, std::vector<Quat>(t.size(), swing(88))));
  for (int j : {LowerLegL, LowerLegR}) c.tracks.push_back(rotations(j, t, std::vector<Quat>(t.size(), swing(-84))));
}

// A still pose: both keys of each track are equal, and the second only gives the clip its length
// of one second.
ClipDef sitClip() {
  const std::vector<float> t{0, 1};
  ClipDef c{"Sit", {}};
  seatedLegs(c, t);
  c.tracks.push_back(rotations(UpperArmL, t, {roll(-4) * swing(28), roll(-4) * swing(28)}));
  c.tracks.push_back(rotations(UpperArmR, t, {roll(4) * swing(28), roll(4) * swing(28)}));
  c.tracks.push_back(rotations(LowerArmL, t, {swing(40), swing(40)}));
  c.tracks.push_back(rotations(LowerArmR, t, {swing(40), swing(40)}));
  return c;
}

ClipDef prayClip() {
  // Seated, hands together before the chest, bowing again and again.
  const std::vector<float> t{0, 1.2f, 2.4f};
  ClipDef c{"Pray", {}};
  seatedLegs(c, t);
  // The head turns on top of the spine, so at the deepest bow it is tilted by 24 + 14 = 38
  // degrees, against 2 + 4 = 6 when upright.
  c.tracks.push_back(rotations(Spine, t, {pitch(2), pitch(24), pitch(2)}));
  c.tracks.push_back(rotations(Head, t, {pitch(4), pitch(14), pitch(4)}));
  // The left arm is at -x, so a positive yaw turns it inwards, and the right arm takes the same
  // angle negated. With both elbows bent by 88 degrees the hands meet in front of the chest.
  const Quat upperL = yaw(40) * swing(50), upperR = yaw(-40) * swing(50);
  c.tracks.push_back(rotations(UpperArmL, t, {upperL, upperL, upperL}));
  c.tracks.push_back(rotations(UpperArmR, t, {upperR, upperR, upperR}));
  c.tracks.push_back(rotations(LowerArmL, t, {swing(88), swing(88), swing(88)}));
  c.tracks.push_back(rotations(LowerArmR, t, {swing(88), swing(88), swing(88)}));
  return c;
}

ModelDef person() {
  ModelDef m;
  m.meshes.push_back(personMesh());
  // This node carries mesh 0. Its trailing true is set on no other node in these models, as the
  // person is the one model with joints.
  m.nodes.push_back({"Person", -1, {}, {}, 0, true});
  m.joints = personJoints();
  m.clips = {idleClip(), walkClip(), prayClip(), sitClip()};
  return m;
}

// --- the finish: gate, cloud, treasure box ------------------------------------------------------

constexpr Rgba8 kMarble{236, 232, 222, 255};
constexpr Rgba8 kGold{236, 192, 72, 255};
constexpr Rgba8 kGoldDark{196, 150, 48, 255};
constexpr Rgba8 kCloud{250, 250, 250, 255};
constexpr Rgba8 kCloudShade{226, 228, 230, 255};

ModelDef gate() {
  // Two pillars and a lintel around an opening 3 m wide and 2.2 m high; each door turns about its
  // outer edge (the door node's origin) and reaches to the middle.
  ModelDef m;
  MeshBuilder frame;
  frame.name = "Frame";
  frame.color = kMarble;
  // Each pillar is 0.5 wide at the foot and centred 1.72 from the middle, so its inner edge is at
  // 1.72 - 0.25 = 1.47, the very x of the door nodes below.
  for (int side = -1; side <= 1; side += 2) {
    const float x = 1.72f * static_cast<float>(side);
    frame.block({x, 0, 0}, {0.5f, 0.5f}, {0.42f, 0.42f}, 2.6f);
    frame.color = kGold;
    frame.box({x, 2.66f, 0}, {0.56f, 0.12f, 0.56f});
    frame.ball({x, 2.95f, 0}, {0.2f, 0.2f, 0.2f}, 8, 5);
    // Back to marble for the next pillar and for the lintel after the loop.
    frame.color = kMarble;
  }
  frame.box({0, 2.45f, 0}, {3.3f, 0.3f, 0.36f});
  frame.color = kGold;
  frame.prism({0, 2.6f, 0}, 0.55f, 0, 0.5f, 4, 0.35f, 45);
  m.meshes.push_back(frame);
  for (int side = -1; side <= 1; side += 2) {
    MeshBuilder door;
    door.name = side < 0 ? "LeftDoor" : "RightDoor";
    const float s = static_cast<float>(side);
    door.color = kGold;
    // Built around the hinge, not the gate's middle. For the left door s is -1, so the panel spans
    // x 0.01 to 1.47 from its node; with the node at -1.47 it runs from -1.46 to 0. The right door
    // is its mirror image.
    door.box({-0.74f * s, 1.1f, 0}, {1.46f, 2.2f, 0.1f});
    door.color = kGoldDark;
    for (float y : {0.5f, 1.1f, 1.7f}) door.box({-0.74f * s, y, 0}, {1.3f, 0.08f, 0.14f});
    door.box({-1.32f * s, 1.1f, 0.0f}, {0.08f, 0.12f, 0.18f});  // the handle, by the middle
    m.meshes.push_back(door);
  }
  // The last number is the index of the mesh in the order pushed above: frame 0, left door 1,
  // right door 2. The doors are nodes of their own so that each can turn about its own origin.
  m.nodes.push_back({"Gate", -1, {}, {}, -1});
  m.nodes.push_back({"Frame", 0, {}, {}, 0});
  m.nodes.push_back({"LeftDoor", 0, {-1.47f, 0, 0}, {}, 1});
  m.nodes.push_back({"RightDoor", 0, {1.47f, 0, 0}, {}, 2});
  return m;
}

ModelDef cloud() {
  // Puffs around a flat top (y 1.1) where the winners sit; about 3.4 x 1.3 x 2.4 m.
  ModelDef m;
  MeshBuilder b;
  b.name = "Cloud";
  b.color = kCloudShade;
  b.ball({0, 0.55f, 0}, {1.6f, 0.45f, 1.1f}, 12, 6);
  b.color = kCloud;
  // Each row is a centre followed by the radii along x, y and z. The white puffs overlap the
  // greyer body added before them, which remains as the shaded underside.
  const Vec3 puffs[][2] = {
      {{-1.0f, 0.85f, 0.1f}, {0.75f, 0.5f, 0.7f}}, {{0.9f, 0.85f, -0.1f}, {0.8f, 0.5f, 0.75f}},
      {{0.0f, 0.95f, 0.3f}, {0.95f, 0.45f, 0.8f}}, {{-0.2f, 0.9f, -0.6f}, {0.8f, 0.45f, 0.6f}},
      {{1.35f, 0.6f, 0.5f}, {0.5f, 0.4f, 0.5f}},   {{-1.45f, 0.55f, -0.4f}, {0.45f, 0.35f, 0.45f}}};
  for (const auto& p : puffs) b.ball(p[0], p[1], 10, 5);
  m.meshes.push_back(b);
  m.nodes.push_back({"Cloud", -1, {}, {}, 0});
  return m;
}

ModelDef treasure() {
  // 1 x 0.8 x 0.8 m, standing on its origin; the lid turns about its back edge.
  ModelDef m;
  const Rgba8 wood = rgb(142, 92, 46), woodDark = rgb(112, 70, 34);
  MeshBuilder base;
  base.name = "Base";
  base.color = wood;
  base.box({0, 0.25f, 0}, {0.96f, 0.5f, 0.76f});
  base.color = kGold;
  // The bands are 0.02 larger than the box in height and depth, so their faces stand out by 0.01
  // and do not flicker against the wood.
  for (float x : {-0.36f, 0.36f}) base.box({x, 0.25f, 0}, {0.08f, 0.52f, 0.78f});
  base.box({0, 0.36f, 0.39f}, {0.14f, 0.16f, 0.04f});  // the lock
  MeshBuilder lid;
  lid.name = "Lid";
  lid.color = woodDark;
  // Built from the hinge forwards: z runs from -0.01 to 0.77 here, and the Lid node at z -0.38
  // brings that to -0.39 to 0.39, just over the base.
  lid.box({0, 0.1f, 0.38f}, {0.98f, 0.2f, 0.78f});
  lid.color = kGold;
  for (float x : {-0.36f, 0.36f}) lid.box({x, 0.11f, 0.38f}, {0.08f, 0.23f, 0.8f});
  m.meshes.push_back(base);
  m.meshes.push_back(lid);
  m.nodes.push_back({"Treasure", -1, {}, {}, -1});
  m.nodes.push_back({"Base", 0, {}, {}, 0});
  // The node sits on the top back edge of the base, at 0.25 + 0.25 = 0.5 high and 0.38 back, so
  // turning it opens the lid.
  m.nodes.push_back({"Lid", 0, {0, 0.5f, -0.38f}, {}, 1});
  return m;
}

// --- the five places' props ---------------------------------------------------------------------
// Each place is one file of props side by side, each a root node at the origin with one mesh,
// named for what it is; a level places copies of them.

struct Props {
  // Collects the props of one place. The reference that add() returns is good only until the next
  // add(), which may move the meshes as the list grows, so each prop has to be finished before the
  // next is begun.
  ModelDef model;
  MeshBuilder& add(const std::string& name) {
    model.meshes.emplace_back();
    model.meshes.back().name = name;
    // The mesh was appended above, so its index is the new size minus one; the first prop gets 0.
    model.nodes.push_back({name, -1, {}, {}, static_cast<int>(model.meshes.size()) - 1});
    return model.meshes.back();
  }
};

// The parts scale with the height. For a height of 3.6 and a crown radius of 1.1, the trunk ends
// at 1.8 and the crown's underside is at 2.23 - 0.99 = 1.24, so they overlap without a gap. The
// second, smaller ball makes the outline uneven.
void tree(MeshBuilder& b, float height, Rgba8 trunk, Rgba8 crown, float crownRadius) {
  b.color = trunk;
  b.prism({0, 0, 0}, 0.14f, 0.1f, height * 0.5f, 6);
  b.color = crown;
  b.ball({0, height * 0.62f, 0}, {crownRadius, crownRadius * 0.9f, crownRadius}, 8, 5);
  b.ball({crownRadius * 0.45f, height * 0.78f, -crownRadius * 0.2f},
         {crownRadius * 0.65f, crownRadius * 0.6f, crownRadius * 0.65f}, 7, 4);
}

ModelDef street() {
  Props p;
  const Rgba8 window = rgb(70, 78, 84), frameGrey = rgb(200, 196, 188);
  const Rgba8 walls[3] = {rgb(214, 196, 160), rgb(186, 178, 168), rgb(226, 214, 186)};
  const float heights[3] = {6, 9, 4.5f};
  for (int i = 0; i < 3; ++i) {
    MeshBuilder& b = p.add("Building" + std::to_string(i + 1));
    const float h = heights[i];
    b.color = walls[i];
    b.box({0, h / 2, 0}, {4, h, 4});
    b.color = frameGrey;
    // The roof slab sits on the walls, from h to h + 0.2, and juts out 0.1 on each side.
    b.box({0, h + 0.1f, 0}, {4.2f, 0.2f, 4.2f});
    b.color = window;
    // Windows on the four sides, a row every 1.5 m.
    for (float y = 1.4f; y + 0.8f < h; y += 1.5f)
      for (float a : {-1.2f, 0.0f, 1.2f}) {
        // The loop's condition keeps each row's centre more than 0.8 below the roof: a house of 6
        // m gets rows at 1.4, 2.9 and 4.4, while 5.9 is refused. Each pane is centred on the
        // wall's face, so half its 0.06 thickness shows.
        b.box({a, y, 2.0f}, {0.7f, 0.8f, 0.06f});
        b.box({a, y, -2.0f}, {0.7f, 0.8f, 0.06f});
        b.box({2.0f, y, a}, {0.06f, 0.8f, 0.7f});
        b.box({-2.0f, y, a}, {0.06f, 0.8f, 0.7f});
      }
  }
  MeshBuilder& dash = p.add("RoadMarking");
  dash.color = rgb(246, 244, 236);
  dash.box({0, 0.01f, 0}, {0.2f, 0.02f, 1.6f});
  MeshBuilder& zebra = p.add("Crossing");
  zebra.color = rgb(246, 244, 236);
  // Six stripes of 0.5 m, one metre apart, centred on the origin: the first is at x -2.5 and the
  // last at 2.5.
  for (int i = 0; i < 6; ++i) zebra.box({-2.5f + static_cast<float>(i), 0.01f, 0}, {0.5f, 0.02f, 2.4f});
  MeshBuilder& lamp = p.add("LampPost");
  lamp.color = rgb(64, 68, 66);
  lamp.prism({0, 0, 0}, 0.1f, 0.06f, 3.6f, 6);
  lamp.box({0.35f, 3.6f, 0}, {0.8f, 0.08f, 0.08f});
  lamp.color = rgb(252, 236, 170);
  lamp.box({0.7f, 3.5f, 0}, {0.3f, 0.16f, 0.22f});
  MeshBuilder& curb = p.add("Kerb");
  curb.color = rgb(168, 166, 160);
  curb.box({0, 0.08f, 0}, {0.3f, 0.16f, 4});
  return p.model;
}

ModelDef park() {
  Props p;
  tree(p.add("Tree"), 3.6f, rgb(110, 78, 48), rgb(92, 160, 70), 1.1f);
  tree(p.add("TreeSmall"), 2.6f, rgb(110, 78, 48), rgb(120, 176, 78), 0.8f);
  MeshBuilder& bench = p.add("Bench");
  bench.color = rgb(150, 104, 60);
  for (float z : {-0.12f, 0.08f}) bench.box({0, 0.45f, z}, {1.6f, 0.05f, 0.16f});
  for (float y : {0.65f, 0.82f}) bench.box({0, y, -0.24f}, {1.6f, 0.12f, 0.04f});
  bench.color = rgb(58, 60, 58);
  for (float x : {-0.7f, 0.7f}) {
    bench.box({x, 0.22f, -0.02f}, {0.06f, 0.44f, 0.4f});
    bench.box({x, 0.65f, -0.26f}, {0.06f, 0.44f, 0.05f});
  }
  MeshBuilder& hedge = p.add("Hedge");
  hedge.color = rgb(70, 132, 60);
  hedge.block({0, 0, 0}, {2.0f, 0.8f}, {1.8f, 0.6f}, 0.9f);
  MeshBuilder& flowers = p.add("Flowers");
  flowers.color = rgb(88, 140, 62);
  flowers.block({0, 0, 0}, {1.2f, 1.2f}, {1.1f, 1.1f}, 0.2f);
  const Rgba8 petals[3] = {rgb(250, 226, 80), rgb(248, 248, 240), rgb(236, 160, 220)};
  for (int i = 0; i < 6; ++i) {
    // i % 3 goes through the petal colours twice for the six flowers, and the alternating z below
    // puts them in two rows.
    flowers.color = petals[i % 3];
    flowers.box({-0.4f + 0.16f * static_cast<float>(i), 0.26f, (i % 2 ? 0.3f : -0.25f)}, {0.12f, 0.1f, 0.12f});
  }
  return p.model;
}

ModelDef beach() {
  Props p;
  MeshBuilder& palm = p.add("Palm");
  palm.color = rgb(150, 116, 74);
  // A trunk of leaning segments.
  Vec3 at{0, 0, 0};
  // Each segment is thinner than the last and shifted further along x, so the trunk curves. The
  // shifts add up to 0.09 * (0 + 1 + 2 + 3 + 4) = 0.9, which leaves at on the top of the trunk, at
  // (0.9, 4, 0), for the leaves and the ball.
  for (int i = 0; i < 5; ++i) {
    const float r = 0.16f - 0.02f * static_cast<float>(i);
    palm.prism(at, r, r - 0.015f, 0.8f, 6);
    at = at + Vec3{0.09f * static_cast<float>(i), 0.8f, 0};
  }
  palm.color = rgb(68, 150, 64);
  for (int i = 0; i < 6; ++i) {
    const float a = 60.0f * static_cast<float>(i);
    // Read from right to left: the leaf, built along +z from the origin, is tilted to droop by 25
    // degrees, turned to its place in the circle and then carried to the top of the trunk.
    palm.transform = Mat4::translation(at) * Mat4::rotation(Quat::fromEuler(0, a, 0)) * Mat4::rotation(pitch(25));
    palm.block({0, 0, 0.9f}, {0.4f, 1.8f}, {0.2f, 1.6f}, 0.06f);
  }
  // The transform stays in force until it is changed. The ball below is already given at the top
  // of the trunk and would otherwise be moved a second time.
  palm.transform = Mat4::identity();
  palm.color = rgb(120, 88, 50);
  palm.ball(at, {0.25f, 0.2f, 0.25f}, 6, 4);
  MeshBuilder& umbrella = p.add("Umbrella");
  umbrella.color = rgb(238, 236, 228);
  umbrella.prism({0, 0, 0}, 0.04f, 0.04f, 2.2f, 5);
  const Rgba8 stripes[2] = {rgb(250, 214, 60), rgb(250, 250, 244)};
  for (int i = 0; i < 8; ++i) {
    umbrella.color = stripes[i % 2];
    const float a = 45.0f * static_cast<float>(i);
    umbrella.transform = Mat4::translation({0, 2.2f, 0}) * Mat4::rotation(Quat::fromEuler(0, a, 0));
    // One panel of eight. Its outer corners lie at about 22.5 degrees to either side, as 0.55 /
    // 1.33 is the tangent of that angle, so panels 45 degrees apart close the circle. The second
    // face, 0.01 lower and facing the other way, is the underside.
    umbrella.face({{0, 0.35f, 0}, {-0.55f, -0.05f, 1.33f}, {0.55f, -0.05f, 1.33f}}, {0, -1, 0});
    umbrella.face({{0, 0.34f, 0}, {-0.55f, -0.06f, 1.33f}, {0.55f, -0.06f, 1.33f}}, {0, 1, 0});
  }
  umbrella.transform = Mat4::identity();
  MeshBuilder& towel = p.add("Towel");
  const Rgba8 towelColours[2] = {rgb(250, 214, 60), rgb(96, 180, 120)};
  for (int i = 0; i < 4; ++i) {
    towel.color = towelColours[i % 2];
    towel.box({-0.45f + 0.3f * static_cast<float>(i), 0.01f, 0}, {0.3f, 0.02f, 1.8f});
  }
  MeshBuilder& dune = p.add("Dune");
  dune.color = rgb(232, 210, 160);
  // Centred on the ground, so only the upper half shows: a mound 0.5 high.
  dune.ball({0, 0, 0}, {2.4f, 0.5f, 1.6f}, 10, 6);
  MeshBuilder& ball = p.add("BeachBall");
  ball.color = rgb(250, 250, 244);
  ball.ball({0, 0.25f, 0}, {0.25f, 0.25f, 0.25f}, 8, 6);
  return p.model;
}

ModelDef snow() {
  Props p;
  MeshBuilder& fir = p.add("SnowyTree");
  fir.color = rgb(100, 72, 50);
  fir.prism({0, 0, 0}, 0.14f, 0.12f, 0.6f, 6);
  for (int i = 0; i < 3; ++i) {
    // The cones start at 0.5, 1.3 and 2.1 with radii 1.1, 0.82 and 0.54. Each is 1.3 tall but the
    // next begins 0.8 higher, so they overlap and hide the trunk between them.
    const float y = 0.5f + 0.8f * static_cast<float>(i), r = 1.1f - 0.28f * static_cast<float>(i);
    fir.color = rgb(46, 100, 70);
    fir.prism({0, y, 0}, r, 0, 1.3f, 8);
    fir.color = rgb(248, 250, 250);
    // The snow cap starts 0.75 up the cone, where the green has narrowed to about 0.42 r. With
    // 0.45 r at its foot and a tip 0.01 higher, the cap just covers the green.
    fir.prism({0, y + 0.75f, 0}, r * 0.45f, 0, 0.56f, 8);
  }
  MeshBuilder& man = p.add("Snowman");
  man.color = rgb(248, 250, 250);
  man.ball({0, 0.45f, 0}, {0.5f, 0.45f, 0.5f}, 10, 6);
  man.ball({0, 1.12f, 0}, {0.36f, 0.34f, 0.36f}, 10, 6);
  man.ball({0, 1.62f, 0}, {0.25f, 0.24f, 0.25f}, 8, 5);
  man.color = rgb(246, 140, 30);  // the carrot
  // A prism grows upwards, so the pitch of 90 degrees lays the carrot along +z. It starts at z
  // 0.2, inside the head of radius 0.25, and its tip reaches 0.48.
  man.transform = Mat4::translation({0, 1.62f, 0.2f}) * Mat4::rotation(pitch(90));
  man.prism({0, 0, 0}, 0.05f, 0, 0.28f, 5);
  man.transform = Mat4::identity();
  man.color = rgb(36, 34, 34);
  for (float x : {-0.09f, 0.09f}) man.box({x, 1.7f, 0.22f}, {0.05f, 0.05f, 0.04f});
  man.box({0, 1.86f, 0}, {0.42f, 0.04f, 0.42f});
  man.box({0, 2.0f, 0}, {0.28f, 0.26f, 0.28f});
  man.color = rgb(60, 130, 80);  // a scarf
  man.prism({0, 1.36f, 0}, 0.27f, 0.25f, 0.1f, 8);
  MeshBuilder& pile = p.add("SnowPile");
  pile.color = rgb(244, 246, 248);
  pile.ball({0, 0, 0}, {1.2f, 0.5f, 0.9f}, 8, 5);
  MeshBuilder& lamp = p.add("Lantern");
  lamp.color = rgb(50, 52, 50);
  lamp.prism({0, 0, 0}, 0.08f, 0.05f, 2.8f, 6);
  lamp.color = rgb(252, 230, 150);
  lamp.box({0, 2.95f, 0}, {0.3f, 0.35f, 0.3f});
  lamp.color = rgb(248, 250, 250);
  lamp.block({0, 3.12f, 0}, {0.42f, 0.42f}, {0.1f, 0.1f}, 0.18f);
  return p.model;
}

ModelDef rooftop() {
  Props p;
  MeshBuilder& chimney = p.add("Chimney");
  chimney.color = rgb(150, 110, 88);
  chimney.box({0, 0.8f, 0}, {0.8f, 1.6f, 0.8f});
  chimney.color = rgb(96, 90, 86);
  chimney.box({0, 1.66f, 0}, {0.95f, 0.14f, 0.95f});
  MeshBuilder& tank = p.add("WaterTank");
  tank.color = rgb(84, 80, 76);
  for (float x : {-0.7f, 0.7f})
    for (float z : {-0.7f, 0.7f}) tank.box({x, 0.6f, z}, {0.12f, 1.2f, 0.12f});
  tank.color = rgb(150, 118, 84);
  tank.prism({0, 1.2f, 0}, 1.0f, 1.0f, 1.6f, 10);
  tank.color = rgb(104, 96, 88);
  // A top radius of 0 makes this a cone. It starts where the tank ends, at 1.2 + 1.6 = 2.8, and
  // its 1.06 radius overhangs the wall slightly.
  tank.prism({0, 2.8f, 0}, 1.06f, 0, 0.6f, 10);
  MeshBuilder& antenna = p.add("Antenna");
  antenna.color = rgb(176, 176, 170);
  antenna.prism({0, 0, 0}, 0.04f, 0.03f, 3.2f, 5);
  // Three crossbars, 0.4 apart from 2.2 upwards, each 0.3 shorter than the one below: 1.2, 0.9 and
  // 0.6.
  for (int i = 0; i < 3; ++i)
    antenna.box({0, 2.2f + 0.4f * static_cast<float>(i), 0}, {1.2f - 0.3f * static_cast<float>(i), 0.04f, 0.04f});
  antenna.box({0, 0.05f, 0}, {0.4f, 0.1f, 0.4f});
  MeshBuilder& vent = p.add("Vent");
  vent.color = rgb(160, 162, 156);
  vent.box({0, 0.4f, 0}, {1.0f, 0.8f, 0.7f});
  vent.color = rgb(110, 112, 108);
  for (int i = 0; i < 4; ++i) vent.box({-0.3f + 0.2f * static_cast<float>(i), 0.45f, 0.36f}, {0.1f, 0.5f, 0.02f});
  MeshBuilder& ledge = p.add("Ledge");
  ledge.color = rgb(132, 120, 110);
  ledge.box({0, 0.3f, 0}, {4, 0.6f, 0.4f});
  MeshBuilder& lights = p.add("StringLights");
  lights.color = rgb(70, 66, 62);
  lights.box({0, 2.2f, 0}, {4, 0.03f, 0.03f});
  lights.color = rgb(255, 226, 140);
  // Eight bulbs half a metre apart, from x -1.75 to 1.75, hang just under the wire and leave 0.25
  // m free at both ends.
  for (int i = 0; i < 8; ++i)
    lights.ball({-1.75f + 0.5f * static_cast<float>(i), 2.1f, 0}, {0.07f, 0.09f, 0.07f}, 5, 3);
  return p.model;
}

}  // namespace

// Returns every model with its path and finished bytes; writing them to disk is left to the
// caller. The paths are the names by which scenes refer to the models, so renaming one means
// changing those scenes too. The builders use only constants, so each run hands writeGlb the same
// models.
std::vector<GeneratedFile> generateAll() {
  std::vector<GeneratedFile> files;
  auto add = [&](const char* path, const ModelDef& m) { files.push_back({path, writeGlb(m)}); };
  add("models/person.glb", person());
  add("models/gate.glb", gate());
  add("models/cloud.glb", cloud());
  add("models/treasure.glb", treasure());
  add("models/street.glb", street());
  add("models/park.glb", park());
  add("models/beach.glb", beach());
  add("models/snow.glb", snow());
  add("models/rooftop.glb", rooftop());
  return files;
}

}  // namespace artgen
