#pragma once
// The game's entry points.

namespace skyfist {

/// Registers every component type of the game (and of the toolkit and engine below it).
void registerGameComponents();

/// The component types of each part of the game.
void registerLevelFlowComponents();  // StageManager, PlayerController, Cloud, Exp, Coin, DiamondBox
void registerPunchComponents();      // PounchManager, Hand, Character
void registerCrowdComponents();      // CharacterSpawner, Direction, DirectionTrigger, ObjectFlow

}  // namespace skyfist
