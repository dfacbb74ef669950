#pragma once
// A crowd: builds its members as a grid, rings or a line (at edit time), moves the members of the
// moving formations, starts them walking, hands out burst effects, and reports deaths.

#include <vector>

#include "engine/records/ParticleEffect.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class Character;

/// Two ints, x and y (the editor's integer vector).
struct Size2 {
  int x = 0, y = 0;
  /// Declares the two fields for scene files.
  static void describe(engine::TypeBuilder<Size2>& t);
};

class CharacterSpawner : public engine::SceneComponent {
 public:
  engine::Ref<Character> memberTemplate;           ///< its isBlue picks the side of moving crowds
  std::vector<engine::Ref<Character>> characters;  ///< the members, in formation order
  Size2 size;
  float angle = 0;
  float alignment = 1;
  int segmentCount = 0;
  float segmentDist = 0;
  float radius = 1;
  float radiusChangeAmount = 0.001f;
  float radiusChangeSpeed = 1;
  float circularMoveSpeed = 1;
  bool isCircular = false;   ///< turning rings
  bool isCircular1 = false;  ///< breathing rings
  bool isCircular2 = false;  ///< swinging rings
  bool isLine0 = false;      ///< turning line
  float skew = 1;
  std::vector<engine::Ref<engine::ParticleEffect>> particles;  ///< bursts for dying members
  bool inverseCircular = false;

  /// Sets the breathing radius and the game's frame rate.
  void start() override;
  /// Editor preview: places the members of the moving formation (only while not playing).
  void onValidate() override;

  // Run time.
  /// Sets the group moving and starts every member's walk.
  void Activate();
  /// The next burst effect for a dying member (the last effect of the array is never used).
  /// Handed over as a reference, untouched: an effect that is gone fails where it is used.
  engine::Ref<engine::ParticleEffect> GetParticle();
  /// Takes a dead member out and reports deaths to the level (grid: each, moving: the last).
  void Remove(Character* character);
  /// Turning rings: places and turns the members to face the centre.
  void CircularUpdate();
  /// Breathing rings: places the members on rings whose radius swells and shrinks.
  void CircularUpdate1();
  /// Swinging rings: places the members; each takes `eulerAngle` as its world heading.
  void CircularUpdate2(float& eulerAngle);
  /// Turning line: places the members along a line through the node, facing their travel.
  void LineUpdate();
  /// Turns every member to the heading `angle` (degrees).
  void LookPosition(float angle);
  /// True for the four formations whose members move each frame.
  bool isMovingFormation() const { return isCircular || isCircular1 || isCircular2 || isLine0; }

  // Edit time.
  /// Builds a skewed grid of size.x columns by size.y rows.
  void Create();
  /// Builds a grid of size.x columns by size.y rows.
  void CreateSquare();
  /// Builds segmentCount rings of size.x members each.
  void CreateCircular();
  /// Builds a line of size.x members and places it.
  void CreateLine();
  /// Destroys every listed member at once and empties the list.
  void Clear();

  /// Declares the fields and edit-time commands for scene files and the editor.
  static void describe(engine::TypeBuilder<CharacterSpawner>& t);

 private:
  /// The side of the crowd for the breathing phase: the first member's, also once it is dead.
  bool firstMemberIsBlue() const;
  /// True when the ring list fits size.x x segmentCount; reports a misfit once.
  bool ringListFits();
  /// Scales and lists a member cloned from the template under this node.
  void addMember(engine::SceneNode& clone);

  int particleIndex = 0;
  float currentRadius = 0;
  int removedCharacterCount = 0;
  bool startSideBlue = false;  // the first member's side when the crowd started
  bool startSideKnown = false;
  bool ringMisfitReported = false;
};

}  // namespace skyfist
