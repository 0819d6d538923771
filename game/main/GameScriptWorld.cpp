#include "game/main/GameScriptWorld.h"

#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ObjectRef.h"

cGameScriptWorld::cGameScriptWorld() {
    SetScriptWorld(this);
}

cGameScriptWorld::~cGameScriptWorld() {
    if (GetScriptWorld() == this)
        SetScriptWorld(nullptr);
}

cGameObject* cGameScriptWorld::GetTopLocationForm() {
    return m_topLocation;
}

cGameObject* cGameScriptWorld::FindOpenForm(const std::string& name) {
    for (cLocationForm* form = m_topLocation; form; form = form->GetSubLocations().GetOpen())
        if (form->GetName() == name)
            return form;
    return nullptr;
}

cGameObject* cGameScriptWorld::FindFormObject(cGameObject* form, const std::string& path) {
    if (auto* location = dynamic_cast<cLocationForm*>(form))
        return location->FindSceneObject(path);
    return FindChildByPath(path, form);
}
