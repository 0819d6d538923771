/*
 * Stateless helpers for input edges, picking, random choice and placing pictures in the world.
 * Those that depend on a service check that it exists and otherwise answer false or leave their
 * arguments alone, so they can be called early in start-up. GetPictureCentre and
 * SetWorldMatrixUnder need live objects.
 */
#include "game/logic/GameHelpers.h"

#include "core/Random.h"
#include "core/Ray.h"
#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/profiles/CheatSettings.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"

#include <algorithm>
#include <cmath>

bool IsAnimationPlaying(cGameObject* object, const std::string& name) {
    if (!object)
        return false;
    return object->GetKeyframeAnimator().IsPlaying(name) || object->GetVisualAnimator().IsPlaying(name);
}

bool LeftButtonWentDown() {
    return cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseLeft);
}

bool LeftButtonWentUp() {
    return cInput::IsCreated() && cInput::Instance()->WentUp(kInputCodeMouseLeft);
}

bool LeftButtonHeld() {
    return cInput::IsCreated() && cInput::Instance()->IsDown(kInputCodeMouseLeft);
}

unsigned RandomInRange(unsigned a, unsigned b) {
    // Also keeps the modulo below from dividing by zero and b - a from wrapping around.
    if (a >= b)
        return a;
    // b itself is never returned: with a = 3 and b = 7, a draw of 10 gives 3 + 10 % 4 = 5.
    return a + static_cast<unsigned>(Random()) % (b - a);
}

float RoundToNearest(float x) {
    // Truncation drops the fraction towards zero, so the half is added away from zero first: -2.4
    // becomes -2.9, then -2.
    return std::trunc(x < 0.0f ? x - 0.5f : x + 0.5f);
}

bool IsPickOnBounds(cGameObject* object) {
    cObjectManager* objects = cObjectManager::GetActive();
    if (!objects || !object)
        return false;
    const float* ray = objects->GetPickRay();
    // Bounds are brought up to date before the test, so a move earlier in the frame counts.
    object->GetTransform().UpdateBounds();
    float distance = 0.0f;
    return object->GetTransform().GetWorldBounds().RayTest(
        sRay(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5])), distance);
}

bool IsDeveloperMode() {
    return cCheatSettings::IsCreated() && GetCheatSettings()->IsCheatMode();
}

bool WindowPointToWorld(float x, float y, cVector3& world) {
    cObjectManager* objects = cObjectManager::GetActive();
    cCameraObject* camera = objects ? objects->GetCameraObject() : nullptr;
    if (!camera || !cGraphics::IsCreated())
        return false;
    sRay ray;
    if (!camera->GetView().ScreenToRay(x, y, cMatrix::Identity(), GetGraphics()->GetViewport(), ray))
        return false;
    // An orthographic view gives rays along z; a perspective one meets the
    // plane further along.
    cVector3 point = ray.origin;
    if (ray.direction.z != 0.0f) {
        // Solves origin.z + t * direction.z = 0: origin z -10 and direction z 0.5 give t = 20.
        const float t = -ray.origin.z / ray.direction.z;
        point = ray.origin + ray.direction * t;
    }
    world = cVector3(point.x, point.y, 0.0f);
    return true;
}

void ClampToGamePicture(float& x, float& y) {
    if (!cGraphics::IsCreated())
        return;
    const sGpuViewport picture = GetGraphics()->GetViewport();
    // A negative size would hand std::clamp an upper bound below the lower one, which is
    // undefined.
    if (picture.width <= 0 || picture.height <= 0)
        return;
    x = std::clamp(x, float(picture.x), float(picture.x + picture.width));
    y = std::clamp(y, float(picture.y), float(picture.y + picture.height));
}

cVector3 GetPictureCentre(cGameObject* object) {
    const cMatrix& world = object->GetTransform().GetWorldMatrix();
    const cBox& bounds = object->GetTransform().GetLocalBounds();
    if (bounds.IsEmpty())
        return world.GetTranslation();
    return Vec3Transform(bounds.GetCenter(), world);
}

void SetWorldMatrixUnder(cGameObject& object, cGameObject& parent, const cMatrix& world) {
    cMatrix local;
    // Attaching multiplies local by the parent's world matrix, so its inverse is applied here:
    // world x 150 under an unrotated, unscaled parent at x 100 gives local x 50. The result holds
    // for the parent's placement at this moment.
    cMatrix::Multiply(local, world, parent.GetTransform().GetInverseWorld());
    object.GetTransform().SetLocalMatrix(local);
}
