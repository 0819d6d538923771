/*
 * Ties a device light to a scene object: construction gives it default colours and lists it with
 * the object manager, each collection pass moves and marks it, and destruction unlists it.
 */
#include "engine/scene/GameSceneLight.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "core/StringIdRegistry.h"
#include "engine/scene/ObjectManager.h"

cGameSceneLight::cGameSceneLight(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    m_light.SetType(0);
    m_light.SetDiffuse(1.0f, 1.0f, 1.0f, 0.0f);
    m_light.SetAmbient(0.1f, 0.1f, 0.1f, 0.0f);
    m_light.SetSpecular(1.0f, 1.0f, 1.0f, 0.0f);
    // In front of the middle of the 1024 x 768 screen, shining into it,
    // until the first collection puts it where the object is.
    cMatrix place;
    place.SetTranslation(512.0f, 384.0f, -600.0f);
    m_light.SetTransform(place);
    // The list receives the address of a member, so the destructor has to take it out again. A
    // manager must exist here, whereas the destructor checks for one.
    GetObjectManager()->GetSceneLights().Add(&m_light);
}

cGameSceneLight::~cGameSceneLight() {
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->GetSceneLights().Remove(&m_light);
}

bool cGameSceneLight::SetAttribute(int id, const std::string& value) {
    if (id == StringId("diffuse")) {
        float rgb[3] = {};
        if (ReadLeadingFloats(value, rgb, 3) != 3) {
            LOG_ERROR("scene_light %s: diffuse \"%s\" is not three numbers", GetName().c_str(),
                      value.c_str());
            // Malformed text still counts as taken, and the light keeps its earlier diffuse
            // colour.
            return true;
        }
        m_light.SetDiffuse(rgb[0], rgb[1], rgb[2], 1.0f);
        return true;
    }
    return cGameObject::SetAttribute(id, value);
}

void cGameSceneLight::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    m_light.SetTransform(GetTransform().GetWorldMatrix());
    // Marked before the base call, so the light counts even when the object itself is then culled.
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->GetSceneLights().Mark(&m_light);
    cGameObject::CollectRenderables(list, camera);
}
