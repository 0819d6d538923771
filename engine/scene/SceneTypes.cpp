/*
 * Tells the factory registry which class stands behind each scene type name. RegisterSceneTypes is
 * one run of calls whose order fixes the creator indices, ending with the types that depend on the
 * effect path. The path is tested once, during that call, so switching it later adds or removes
 * nothing here.
 */
#include "engine/scene/SceneTypes.h"

#include "engine/graphics/EffectPath.h"
#include "engine/scene/CameraExObject.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/CameraScreenObject.h"
#include "engine/scene/ClearZObject.h"
#include "engine/scene/EmitterObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameFlash.h"
#include "engine/scene/GameMotionBlur.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GamePostEffect.h"
#include "engine/scene/GamePsystem.h"
#include "engine/scene/GameSceneLight.h"
#include "engine/scene/GameSoundControl.h"
#include "engine/scene/GameSubscene.h"
#include "engine/scene/GameTextureAnimation.h"
#include "engine/scene/GameWater2d.h"
#include "engine/scene/GeometryObject.h"
#include "engine/scene/RenderTargetObject.h"
#include "engine/scene/TargetObject.h"
#include "engine/scene/TextObject.h"

void RegisterSceneTypes(cFactoryRegistry& registry) {
    // The creator index is the position in this list: "object" comes first,
    // the cameras stay together.
    registry.AddObjectType<cGameObject>("object");
    // On an empty registry, counting from zero, "object" is 0, "geometry" 1 and the cameras 2 to
    // 4; inserting a type higher up shifts each index after it.
    registry.AddObjectType<cGeometryObject>("geometry");
    registry.AddObjectType<cCameraObject>("camera");
    registry.AddObjectType<cCameraExObject>("camera_ex");
    registry.AddObjectType<cCameraScreenObject>("camera_screen");
    registry.AddObjectType<cTextObject>("text");
    registry.AddObjectType<cClearZObject>("clear_z");
    registry.AddObjectType<cGameTextureAnimation>("texture_animation");
    registry.AddObjectType<cTargetObject>("target_object");
    registry.AddObjectType<cGameFlash>("flash");
    registry.AddObjectType<cGamePsystem>("psystem");
    registry.AddObjectType<cGameSoundControl>("sound_control");
    registry.AddObjectType<cGameSceneLight>("scene_light");
    registry.AddObjectType<cGameWater2d>("water2d");
    registry.AddObjectType<cGameSubscene>("subscene");
    registry.AddObjectType<cRenderTargetObject>("render_target");
    registry.AddObjectType<cEmitterObject>("emitter");
    // The post effects need the effect path, which stays off in this program:
    // without it their nodes build nothing (the registry has no fallback).
    if (IsEffectPathOn()) {
        // Coming last, these two leave the indices above the same whether the path is on or off;
        // types registered after this call sit two places further on when it is on.
        registry.AddObjectType<cGamePostEffect>("posteffect");
        registry.AddObjectType<cGameMotionBlur>("motionblur");
    }
}
