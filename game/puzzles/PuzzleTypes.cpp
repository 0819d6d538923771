/*
 * Binds each puzzle class to its type name in the registry it is given. The function keeps nothing
 * itself: the whole result is in the registry, and each call stands alone, passing only a class
 * and that class's own kTypeName. The includes are needed because the calls read a static member
 * of each class, for which a forward declaration is not enough.
 */
#include "game/puzzles/PuzzleTypes.h"

#include "engine/scene/FactoryRegistry.h"
#include "game/puzzles/AnimalMap.h"
#include "game/puzzles/BusinessCard.h"
#include "game/puzzles/CastleDrawer.h"
#include "game/puzzles/ChessBoard.h"
#include "game/puzzles/CinemaDoor.h"
#include "game/puzzles/ClockHands.h"
#include "game/puzzles/CodePadObject.h"
#include "game/puzzles/DressingGnomes.h"
#include "game/puzzles/EaselClips.h"
#include "game/puzzles/EvidenceButtons.h"
#include "game/puzzles/FishTable.h"
#include "game/puzzles/Flashlight.h"
#include "game/puzzles/HoverDoor.h"
#include "game/puzzles/IspyCloud.h"
#include "game/puzzles/Jalousie.h"
#include "game/puzzles/MorphingObject.h"
#include "game/puzzles/OctopusLock.h"
#include "game/puzzles/Piano.h"
#include "game/puzzles/PuppetDressing.h"
#include "game/puzzles/Receiver.h"
#include "game/puzzles/ToggleButtons.h"
#include "game/puzzles/Valves.h"
#include "game/puzzles/WallPainting.h"
#include "game/puzzles/WeldingPuzzle.h"
#include "game/puzzles/WirePuzzle.h"
#include "game/puzzles/WitnessEye.h"

// A new puzzle type needs its header included above and a line here. Taking the name from the
// class rather than writing it out again keeps the two from drifting apart when a name changes.
void RegisterPuzzleTypes(cFactoryRegistry& registry) {
    registry.AddObjectType<cDataCodePad>(cDataCodePad::kTypeName);
    registry.AddObjectType<HcL3DoorCourt>(HcL3DoorCourt::kTypeName);
    registry.AddObjectType<HcL10Sensor>(HcL10Sensor::kTypeName);
    registry.AddObjectType<HcDoor>(HcDoor::kTypeName);
    registry.AddObjectType<HcFlashlight>(HcFlashlight::kTypeName);
    registry.AddObjectType<cIspyCloud>(cIspyCloud::kTypeName);
    registry.AddObjectType<cWitnessEye>(cWitnessEye::kTypeName);
    registry.AddObjectType<HcL4Jalousie>(HcL4Jalousie::kTypeName);
    registry.AddObjectType<HcL10Valves>(HcL10Valves::kTypeName);
    registry.AddObjectType<HcL2OctopusLock>(HcL2OctopusLock::kTypeName);
    registry.AddObjectType<HcL3Evidence>(HcL3Evidence::kTypeName);
    registry.AddObjectType<HcL4Table>(HcL4Table::kTypeName);
    // Class and header names need not match: HcL5Buttons is declared in ToggleButtons.h and
    // registers as "hc_l5_buttons".
    registry.AddObjectType<HcL5Buttons>(HcL5Buttons::kTypeName);
    registry.AddObjectType<HcL7Easel>(HcL7Easel::kTypeName);
    registry.AddObjectType<HcL6CinemaDoor>(HcL6CinemaDoor::kTypeName);
    // The constant registered here is also what HcL5Receiver::GetTypeName returns, so an object
    // reports the name it is registered under, "hc_l5_4_receiver".
    registry.AddObjectType<HcL5Receiver>(HcL5Receiver::kTypeName);
    registry.AddObjectType<HcL2Castle>(HcL2Castle::kTypeName);
    registry.AddObjectType<HcL2Wire>(HcL2Wire::kTypeName);
    registry.AddObjectType<HcL8Welding>(HcL8Welding::kTypeName);
    registry.AddObjectType<HcL4BusinessCard>(HcL4BusinessCard::kTypeName);
    registry.AddObjectType<HcL1Map>(HcL1Map::kTypeName);
    registry.AddObjectType<HcL2Gnomes>(HcL2Gnomes::kTypeName);
    registry.AddObjectType<HcL2ChessBoard>(HcL2ChessBoard::kTypeName);
    registry.AddObjectType<HcL2Piano>(HcL2Piano::kTypeName);
    registry.AddObjectType<HcL2PuppetDressing>(HcL2PuppetDressing::kTypeName);
    registry.AddObjectType<HcL4Clock>(HcL4Clock::kTypeName);
    registry.AddObjectType<HcL2WallPainting>(HcL2WallPainting::kTypeName);
    registry.AddObjectType<cMorphingObject>(cMorphingObject::kTypeName);
}
