#pragma once
// The animation controller: what game code drives (triggers, speed, float, int and bool
// parameters by hash), and a small state machine that plays it.
//
// A trigger stays set until consumed (consumeTrigger, or the state machine) or reset.
// Parameters are keyed by stringToHash(name); reading one never set gives 0 / false. The
// component's enabled flag is the controller's on/off switch; a disabled controller still records.
//
// Playing. The states are kStates ("Idle", "Walk", "Pray", "Sit"); each plays the clip of the
// same name of the model the controller animates (`model`, an asset path; see
// AnimationSampler.h for turning the state into a pose). A trigger that names a state moves the
// machine there from any state, consumed after the frame's steps (the late step), in the order
// the triggers were fired; other triggers stay set for whoever reads them. A change of state
// blends from the old clip to the new one over `crossFade` seconds. Clip time runs on the
// engine's game time times `speed`, so headless runs and replays play the same poses. A disabled
// controller holds its pose and plays on when enabled again.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/NameHash.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class Animator : public SceneComponent {
 public:
  float speed = 1;                    ///< playback speed
  std::string currentState = "Idle";  ///< "Idle", then the name of the last trigger fired
  /// The latest setTriggers, oldest first: up to kTriggerHistory of them (triggerCount counts
  /// them all since the start).
  std::vector<std::string> firedTriggers;
  std::string model;       ///< the model asset it animates ("models/person.glb"), "" for none
  float crossFade = 0.2f;  ///< seconds over which a change of state blends

  /// The states of the machine, in the order of their indices.
  static constexpr std::array<std::string_view, 4> kStates = {"Idle", "Walk", "Pray", "Sit"};
  static constexpr int kStateCount = static_cast<int>(kStates.size());
  /// How many of the latest triggers firedTriggers keeps.
  static constexpr std::size_t kTriggerHistory = 16;

  /// Room for a member's usual triggers from the start, so that firing them in play allocates nothing.
  Animator();
  /// The index of a state name in kStates, -1 for none.
  static int stateIndex(std::string_view name);

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<Animator>& t);

  /// The parameter id of a name: 32-bit FNV-1a as a signed int, stable across runs.
  static int stringToHash(std::string_view name) { return nameHash(name); }

  // --- triggers -------------------------------------------------------------------------------
  void setTrigger(std::string_view name);    ///< sets it, records it, makes it the current state
  void setTrigger(int hash);                 ///< by id; recorded by name when the name is known
  void resetTrigger(std::string_view name);  ///< clears it without consuming
  /// Clears the trigger with this id without consuming it.
  void resetTrigger(int hash);
  /// Whether the trigger is set and not yet consumed or reset.
  bool isTriggerSet(std::string_view name) const;
  /// Clears the trigger and tells whether it was set (what a playing state machine does).
  bool consumeTrigger(std::string_view name);
  int triggerCount(std::string_view name) const;  ///< times fired since the start

  // --- parameters -----------------------------------------------------------------------------
  /// The float parameter with this id, 0 when never set.
  float getFloat(int hash) const;
  /// Sets the float parameter with this id.
  void setFloat(int hash, float value);
  /// The float parameter of a name, 0 when never set.
  float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
  /// Sets the float parameter of a name.
  void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value); }
  /// The int parameter with this id, 0 when never set.
  int getInteger(int hash) const;
  /// Sets the int parameter with this id.
  void setInteger(int hash, int value);
  /// The int parameter of a name, 0 when never set.
  int getInteger(std::string_view name) const { return getInteger(stringToHash(name)); }
  /// Sets the int parameter of a name.
  void setInteger(std::string_view name, int value) { setInteger(stringToHash(name), value); }
  /// The bool parameter with this id, false when never set.
  bool getBool(int hash) const;
  /// Sets the bool parameter with this id.
  void setBool(int hash, bool value);
  /// The bool parameter of a name, false when never set.
  bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
  /// Sets the bool parameter of a name.
  void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value); }
  /// True when a float, int or bool parameter with this id was set.
  bool hasParameter(int hash) const;

  // --- playback -------------------------------------------------------------------------------
  /// What the machine plays now: the state, and the one it is blending out of.
  struct Playback {
    int state = 0;            ///< index in kStates
    double time = 0;          ///< clip seconds played in `state` (speed applied)
    int previous = -1;        ///< the state blending out, -1 when none
    double previousTime = 0;  ///< clip seconds of `previous`
    float weight = 1;         ///< share of `state` in the pose (1 = no blend)
  };
  /// The state, clip times and blend the machine plays now.
  const Playback& playback() const { return playback_; }
  /// The name of the state playing now (not the last trigger fired).
  std::string_view playingState() const { return kStates[static_cast<std::size_t>(playback_.state)]; }
  /// One step of the machine: takes the pending triggers that name states, then plays
  /// `seconds` of game time. The late step calls it with the frame time.
  void advance(float seconds);
  /// Advances the machine by the frame's game time.
  void lateUpdate() override;

 private:
  std::string nameOf(int hash) const;
  void record(std::string_view name);

  std::vector<int> setTriggers_;                 // ids of triggers set and not yet consumed or reset
  std::vector<int> namedTriggers_;               // ids this controller was given by name (their text is shared)
  std::vector<std::pair<int, int>> fireCounts_;  // hash of the recorded name, times fired
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, int> ints_;
  std::unordered_map<int, bool> bools_;
  Playback playback_;
};

}  // namespace engine
