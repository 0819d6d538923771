/*
 * Lets a marked scene object be taken: the object is hidden and its picture, if it has one, is
 * shown at the cursor instead. Collect must run first, as it fills the table by name with each
 * object, its picture and the matrix at rest. Select makes the swap from that table, and
 * ClearSelection undoes it with the saved matrix. At most one name is selected at a time; an empty
 * name means none.
 */
#include "game/logic/SelectableObjects.h"

#include "engine/app/Input.h"
#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "engine/scene/SceneTreeUtils.h"
#include "game/logic/RoleSlot.h"

#include <vector>

namespace {

cGameObject* FindDirectChild(cGameObject* parent, const std::string& name) {
    for (cGameObject* child : parent->GetNode().GetChildren())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

}  // namespace

void cSelectableObjects::Collect(cGameObject* sceneRoot) {
    if (!sceneRoot)
        return;
    std::vector<cGameObject*> objects;
    GetObjectsByProperty(sceneRoot, objects, kSelectableProperty, "true");
    for (cGameObject* object : objects) {
        // Entries are keyed by name, so a later object with the same name replaces the earlier
        // one.
        sEntry& entry = m_entries[object->GetName()];
        entry.m_object = object;
        entry.m_picture = FindDirectChild(object, object->GetName() + kPictureSuffix);
        cGameObject* placed = entry.m_picture ? entry.m_picture : object;
        // Select moves the picture, so its matrix has to be taken while it is still at rest.
        entry.m_savedMatrix = placed->GetTransform().GetLocalMatrix();
        if (entry.m_picture) {
            entry.m_picture->GetProperties().SetVisible(false);
            entry.m_picture->GetProperties().SetByName(kCursorPictureProperty, "true");
        }
    }
}

void cSelectableObjects::Select(const std::string& name) {
    GetRole<cInventoryRole>().ResetSelection();
    // The earlier object is put back before the new name is looked up, so an unknown name leaves
    // nothing selected.
    ClearSelection();
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        LOG_WARNING("location %s: no selectable object '%s' to take", m_location.GetName().c_str(),
                    name.c_str());
        return;
    }
    const sEntry& entry = found->second;
    entry.m_object->GetProperties().SetVisible(false);
    if (cGameObject* picture = entry.m_picture) {
        picture->GetProperties().SetVisible(true);
        const cVector3& mouse = GetInput()->GetMousePosition();
        cVector3 at(mouse.x, mouse.y, 0.0f);
        WindowPointToWorld(mouse.x, mouse.y, at);
        cMatrix atCursor;
        atCursor.SetTranslation(at.x, at.y, kPictureDepth);
        picture->GetTransform().SetWorldMatrix(atCursor);
        GetRole<cCursorRole>().AddHotObject(picture);
    }
    m_location.GetLogic().SelectObject(name);
    m_selectedName = name;
}

void cSelectableObjects::ClearSelection() {
    // With nothing selected, the cursor and the inventory are left untouched.
    if (m_selectedName.empty())
        return;
    cCursorRole& cursor = GetRole<cCursorRole>();
    auto found = m_entries.find(m_selectedName);
    if (found != m_entries.end()) {
        const sEntry& entry = found->second;
        // Without a picture this is the null removal, which also lets go of
        // whatever hangs at the cursor.
        cursor.RemoveHotObject(entry.m_picture);
        if (cGameObject* picture = entry.m_picture) {
            picture->GetProperties().SetVisible(false);
            // Select placed the picture by world matrix; the saved local one returns it to its
            // place relative to its parent.
            picture->GetTransform().SetLocalMatrix(entry.m_savedMatrix);
        }
        entry.m_object->GetProperties().SetVisible(true);
    }
    // Emptied before the two calls below, so a ClearSelection reached from either of them returns
    // at once.
    m_selectedName.clear();
    GetRole<cInventoryRole>().ResetSelection();
    cursor.DetachObject();
}
