#pragma once
// The animation controller record. It holds what game code drives (triggers, speed, float, int
// and bool parameters by hash) and what a renderer shows (the current state); it plays nothing.
//
// A trigger stays set until consumed (consumeTrigger, by whoever plays the animation) or reset.
// Parameters are keyed by stringToHash(name); reading one never set gives 0 / false. The
// component's enabled flag is the controller's on/off switch; a disabled controller still records.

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
  float speed = 1;                         ///< playback speed
  std::string currentState = "Idle";       ///< "Idle", then the name of the last trigger fired
  std::vector<std::string> firedTriggers;  ///< every setTrigger, in order (history for tests)

  static void describe(TypeBuilder<Animator>& t);

  /// The parameter id of a name: 32-bit FNV-1a as a signed int, stable across runs.
  static int stringToHash(std::string_view name) { return nameHash(name); }

  // --- triggers -------------------------------------------------------------------------------
  void setTrigger(std::string_view name);   ///< sets it, records it, makes it the current state
  void setTrigger(int hash);                ///< by id; recorded by name when the name is known
  void resetTrigger(std::string_view name);  ///< clears it without consuming
  void resetTrigger(int hash);
  bool isTriggerSet(std::string_view name) const;
  /// Clears the trigger and tells whether it was set (what a playing state machine does).
  bool consumeTrigger(std::string_view name);
  int triggerCount(std::string_view name) const;  ///< times fired since the start

  // --- parameters -----------------------------------------------------------------------------
  float getFloat(int hash) const;
  void setFloat(int hash, float value);
  float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
  void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value); }
  int getInteger(int hash) const;
  void setInteger(int hash, int value);
  int getInteger(std::string_view name) const { return getInteger(stringToHash(name)); }
  void setInteger(std::string_view name, int value) { setInteger(stringToHash(name), value); }
  bool getBool(int hash) const;
  void setBool(int hash, bool value);
  bool getBool(std::string_view name) const { return getBool(stringToHash(name)); }
  void setBool(std::string_view name, bool value) { setBool(stringToHash(name), value); }
  /// True when a float, int or bool parameter with this id was set.
  bool hasParameter(int hash) const;

 private:
  std::string nameOf(int hash) const;

  std::vector<int> setTriggers_;  // ids of triggers set and not yet consumed or reset
  std::unordered_map<int, std::string> triggerNames_;
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, int> ints_;
  std::unordered_map<int, bool> bools_;
};

}  // namespace engine
