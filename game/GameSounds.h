#pragma once
// The game's sounds beyond the hands' hit (which the hands play themselves): one cue per event a
// player should hear, and a music loop per level. Each cue names its file under the assets'
// sounds/ folder, how loud it plays and how much it matters when the mixer runs out of voices.
//
// Output only: nothing the game decides reads any of this, and nothing here touches the scene, so
// a run and its state hash are the same with sound or without.

#include <string>
#include <vector>

namespace skyfist {

enum class Cue {
  RedKill,       ///< a red member punched
  BlueKill,      ///< a blue member punched
  Coin,          ///< a coin of a reward flight reaching the counter
  TreasureBox,   ///< the treasure box bursting
  StageCleared,  ///< a stage's red crowd gone, the next one begins
  GateOpen,      ///< the cloud gate opening at the finish
  CountTick,     ///< a step of the win panel's count-up
  Win,           ///< the win panel
  Fail,          ///< the fail panel
  Refused,       ///< a tap that did nothing (quiet)
  Button,        ///< a panel's button pressed
};

class GameSounds {
 public:
  /// At a level's start: decodes every cue's file and the music of `scene` (a level scene's build
  /// index), so nothing is decoded while the level plays (files load once per run), and starts
  /// the once-per-frame count of each cue afresh.
  static void preload(int scene);
  /// The files preload decodes for `scene`: every cue's, then its music.
  static std::vector<std::string> files(int scene);
  /// Plays a cue; `pitch` 1 is its own. One play of a cue per frame: more in the same frame
  /// (a crowd falling at once, coins landing together) would only be louder.
  static void play(Cue cue, float pitch = 1);
  /// Loops the music of `scene` (one per level theme); the same loop goes on through a restart.
  static void startMusic(int scene);
  /// The pitch of the n-th coin (from 0) of a flight of `count`: rising an octave along the flight.
  static float coinPitch(int n, int count);
};

}  // namespace skyfist
