/*
 * Ties a listed object to its companion pictures, its location form and its list text, and
 * switches their visibility through the location's record. FindISpy finds the object and hands it
 * to Bind, which fills the visual. SetVisible then sends each picture through
 * RecordIspyVisibility, which copes with a missing picture or location, so SetVisible makes no
 * checks of its own.
 */
#include "game/panel/IspyItemVisual.h"

#include "core/Log.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObject.h"
#include "game/logic/LocationForm.h"
#include "game/state/LocationRecord.h"

namespace {

constexpr const char* kShadowSuffix = "_sh";
constexpr const char* kFoundSuffix = "_inv";

// The companion beside the object, else directly under the scene root.
cGameObject* FindCompanion(cLocationForm* location, cGameObject* object, const std::string& name) {
    if (cGameObject* parent = object->GetParent()) {
        if (cGameObject* sibling = parent->GetNode().FindChild(name))
            return sibling;
    }
    cGameObject* root = location ? location->GetSceneRoot() : nullptr;
    return root ? root->GetNode().FindChild(name) : nullptr;
}

// The type name must match exactly; that match is what makes the static_cast valid.
cLocationForm* AsLocation(cGameObject* object) {
    if (!object || std::string(object->GetTypeName()) != cLocationForm::kTypeName)
        return nullptr;
    return static_cast<cLocationForm*>(object);
}

}  // namespace

bool RecordIspyVisibility(cLocationForm* location, cGameObject* object, bool show, bool withAlpha) {
    std::string path;
    if (!location || !object || !location->GetPath(object, path))
        return false;
    LocationFormProfile* record = location->GetRecord();
    // Without a record only the visible flag changes, and alpha keeps its value even with
    // withAlpha.
    if (!record) {
        object->GetProperties().SetVisible(show);
        return true;
    }
    if (withAlpha)
        record->AddFloatCommand(eRecordCode::Alpha, path, show ? 1.0f : 0.0f);
    record->AddBoolCommand(eRecordCode::Visible, path, show);
    return true;
}

const std::string& cIspyItemVisual::GetName() const {
    // A static, because the method returns a reference.
    static const std::string kNone;
    return m_object ? m_object->GetName() : kNone;
}

// Two locations are in play: m_location becomes the nearest form around the object, whose record
// keeps the visibility, while companions and text are looked up through the location passed in.
void cIspyItemVisual::Bind(cLocationForm* location, cGameObject* object) {
    cLocationForm* found = nullptr;
    for (cGameObject* at = object; at && !found; at = at->GetParent()) {
        if (m_location && at == m_location)
            found = m_location;
        else
            found = AsLocation(at);
    }
    m_location = found ? found : location;
    m_object = object;
    m_shadow = nullptr;
    m_foundPicture = nullptr;
    m_text.clear();
    if (!object)
        return;
    const std::string& name = object->GetName();
    m_shadow = FindCompanion(location, object, name + kShadowSuffix);
    m_foundPicture = FindCompanion(location, object, name + kFoundSuffix);

    const TextManager* texts = GetTextManager();
    if (!texts || !location)
        return;
    // An object named "cup@2" also tries the text of "cup", so numbered copies can share one text.
    // Without an "@", find gives npos and both keys are the whole name.
    const std::string shared = name.substr(0, name.find('@'));
    for (const char* section : {"default", "vx"}) {
        for (const std::string* key : {&name, &shared}) {
            const std::u16string& text = texts->Lookup(section, location->GetName(), *key);
            if (!text.empty()) {
                m_text = text;
                return;
            }
        }
    }
}

void cIspyItemVisual::SetVisible(bool show) {
    RecordIspyVisibility(m_location, m_object, show, true);
    RecordIspyVisibility(m_location, m_shadow, show, true);
    RecordIspyVisibility(m_location, m_foundPicture, !show, true);
}

// On failure the visual keeps what it held before.
bool FindISpy(cLocationForm& location, const std::string& name, cIspyItemVisual& visual) {
    cGameObject* object = name.empty() ? nullptr : location.GetNode().FindDescendant(name);
    if (!object) {
        LOG_ERROR("FindISpy: Object \"%s\" does not exist in location \"%s\"", name.c_str(),
                  location.GetName().c_str());
        return false;
    }
    visual.Bind(location.GetRootLocation(), object);
    return true;
}
