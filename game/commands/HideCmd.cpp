/*
 * Tells when a timed hide is over by looking at the current alpha of the named objects; the rest
 * of the command's behaviour is inherited from cShowCmd.
 */
#include "game/commands/HideCmd.h"

#include "engine/scene/GameObject.h"
#include "game/commands/CommandSupport.h"

const char* cHideCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("hide");
    return keyword;
}

bool cHideCmd::IsFinished() {
    if (m_fadeMode != eFadeMode::Timed)
        return true;
    for (const std::string& name : m_names) {
        cGameObject* object = FindNamedObject(name);
        // A name that finds no object cannot hold the command back.
        if (!object)
            continue;
        // Under a hidden parent the fade shows nothing worth waiting for.
        cGameObject* parent = object->GetParent();
        if (parent && !parent->GetProperties().IsVisibleInTree())
            continue;
        // An alpha of 0.0001 or less counts as transparent; 0.01 still waits.
        if (object->GetTransform().GetWorldColor().a > 0.0001f)
            return false;
    }
    return true;
}
