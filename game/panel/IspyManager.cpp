/*
 * Keeps a set of list controls matched to the profile's records and passes clicks, hints and
 * updates on to them. StartList drops controls whose record is gone, opens the list of the root
 * location and binds each control; CloseList ends one list early, and Update deletes those that
 * have closed. A click goes from HandleClick to HandleClickAt, where a control picks the object
 * and takes the find. The controls call back through the host methods near the end, which forward
 * to the game panel or to other roles and cope with a missing panel.
 */
#include "game/panel/IspyManager.h"

#include "engine/app/Input.h"
#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/TutorialRole.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManagerBase.h"
#include "game/panel/IspyTextControl.h"
#include "game/panel/SingleTextIspyControl.h"
#include "game/panel/SpiritsIspyControl.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>

namespace {

// The developer's auto-find key (DirectInput code of F3).
constexpr int kKeyF3 = 0x3D;
// The cross-fade back to the inventory when a list is left unfinished.
constexpr float kLowerFade = 0.5f;

template <class T>
cIspyControlFactory::Creator MakeCreator() {
    return [](const std::string& listName, cIspyManager* manager) -> std::unique_ptr<cIspyControl> {
        return std::make_unique<T>(listName, manager);
    };
}

}  // namespace

// Creators are only appended, so indexes handed out earlier stay valid. With the manager's three
// types registered, registering "text" again returns 3 and FindIndex gives 3 from then on, while
// index 0 still makes the old control.
int cIspyControlFactory::Register(const std::string& typeName, Creator creator) {
    m_creators.push_back(std::move(creator));
    const int index = static_cast<int>(m_creators.size()) - 1;
    m_indexes[typeName] = index;
    return index;
}

int cIspyControlFactory::FindIndex(const std::string& typeName) const {
    const auto found = m_indexes.find(typeName);
    return found == m_indexes.end() ? -1 : found->second;
}

std::unique_ptr<cIspyControl> cIspyControlFactory::Create(int index, const std::string& listName,
                                                          cIspyManager* manager) const {
    // This also turns down the -1 that FindIndex gives for an unknown name.
    if (index < 0 || index >= static_cast<int>(m_creators.size()))
        return nullptr;
    return m_creators[static_cast<size_t>(index)](listName, manager);
}

cIspyManager::cIspyManager(cGamePanel* owner) : m_owner(owner), m_foundEffectModel(kFoundEffectModel) {
    m_factory.Register(cTextIspyControl::kTypeName, MakeCreator<cTextIspyControl>());
    m_factory.Register(cSingleTextIspyControl::kTypeName, MakeCreator<cSingleTextIspyControl>());
    m_factory.Register(SpiritsIspyControl::kTypeName, MakeCreator<SpiritsIspyControl>());
}

// The role is withdrawn before the members go, so that nobody reaches the manager through it while
// its controls are being destroyed.
cIspyManager::~cIspyManager() {
    UninstallRole<cIspyListsRole>(this);
}

cIspyControl* cIspyManager::CreateControl(const cIspyRecord& record) {
    const int index = m_factory.FindIndex(record.m_controlType);
    if (index < 0) {
        LOG_ERROR("Ispy list \"%s\": unknown list type \"%s\"; the list is skipped.",
                  record.m_listName.c_str(), record.m_controlType.c_str());
        return nullptr;
    }
    std::unique_ptr<cIspyControl> control = m_factory.Create(index, record.m_listName, this);
    // A control must have its panel: its close test reads the panel's animations.
    if (!control || !control->GetPanel()) {
        LOG_ERROR("Ispy list \"%s\" (\"%s\") has no panel to show it; the list is skipped.",
                  record.m_listName.c_str(), record.m_controlType.c_str());
        return nullptr;
    }
    // The vector holds pointers, so the returned control stays put when m_controls grows and lives
    // until its entry is erased.
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

// Name and type must both match: a record that keeps its name but changes its type gets a new
// control.
cIspyControl* cIspyManager::FindControl(const cIspyRecord& record) const {
    for (const std::unique_ptr<cIspyControl>& control : m_controls) {
        if (control->GetListName() == record.m_listName && record.m_controlType == control->GetTypeName())
            return control.get();
    }
    return nullptr;
}

void cIspyManager::RemoveControl(cIspyControl* control) {
    std::erase_if(m_controls,
                  [control](const std::unique_ptr<cIspyControl>& at) { return at.get() == control; });
}

// Stale controls go first, then the root's list is opened, then the controls are bound, and last
// the panel is lowered if no list holds it. Bind must follow Open, since a text list binds nothing
// until its record is marked opened.
void cIspyManager::StartList(cLocationForm* location, bool delayed) {
    cGameProfile* profile = GetScriptProfile();
    for (size_t i = 0; i < m_controls.size();) {
        cIspyControl* control = m_controls[i].get();
        if (profile && profile->FindIspy(control->GetListName())) {
            ++i;
            continue;
        }
        // DropRecord comes before Finish so that no record is left when a text control asks
        // IsComplete there; the answer is then true and the panel switches back to the inventory.
        // The control is deleted at once, without waiting for IsClosed.
        control->DropRecord();
        control->Finish();
        m_controls.erase(m_controls.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!location) {
        LowerListPanel();
        return;
    }
    cLocationForm* root = location->GetRootLocation();
    if (cIspyRecord* record = profile ? profile->FindIspy(root->GetName()) : nullptr) {
        cIspyControl* control = FindControl(*record);
        if (!control)
            control = CreateControl(*record);
        if (control) {
            // Open hands the delay to SwitchPanel, so it must be set first.
            control->SetPanelDelay(delayed ? kPanelDelay : 0.0f);
            control->Open();
        }
    }
    for (const std::unique_ptr<cIspyControl>& control : m_controls)
        control->Bind(root);
    LowerListPanel();
}

// The record is looked up by the location's own name, so closing a form nested in the list's root
// leaves the root's list open.
void cIspyManager::CloseList(cLocationForm* location) {
    cGameProfile* profile = GetScriptProfile();
    const cIspyRecord* record = profile && location ? profile->FindIspy(location->GetName()) : nullptr;
    if (cIspyControl* control = record ? FindControl(*record) : nullptr) {
        // Finish works on the control, so it is deleted only afterwards. LowerListPanel then runs
        // with the control out of the list and sees whether another one still holds the panel.
        control->Finish();
        RemoveControl(control);
    }
    LowerListPanel();
    ClearEffects();
}

void cIspyManager::LowerListPanel() {
    const ePanelType type = GetShownPanelType();
    if (type != PANEL_TYPE_ISPY && type != PANEL_TYPE_SPIRITS)
        return;
    // A finished control may still be in the list, waiting for its close animation; it does not
    // hold the panel.
    const bool held =
        std::any_of(m_controls.begin(), m_controls.end(),
                    [](const std::unique_ptr<cIspyControl>& control) { return !control->IsFinished(); });
    if (held)
        return;
    LOG_INFO("Ispy: no list is open; the panel shows the inventory again");
    SwitchPanel(PANEL_TYPE_INVENTORY, kLowerFade, 0.0f);
}

void cIspyManager::ClearEffects() {
    for (cGameObject* effect : m_effects)
        effect->DeleteLater();
    m_effects.clear();
}

void cIspyManager::Update(float seconds) {
    std::erase_if(m_effects, [](cGameObject* effect) {
        if (effect->GetVisualAnimator().IsAnyPlaying() || effect->GetKeyframeAnimator().IsAnyPlaying())
            return false;
        effect->DeleteLater();
        return true;
    });
    for (size_t i = 0; i < m_controls.size();) {
        cIspyControl* control = m_controls[i].get();
        control->Update(seconds);
        if (control->IsClosed()) {
            // The next control slides into place i, so the index stays.
            m_controls.erase(m_controls.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

bool cIspyManager::HandleClick(cGameObject* hovered, bool pressed) {
    // Cleared for each pass; controls set it again through SetFoundThisPass.
    m_foundThisPass = false;
    if (m_controls.empty())
        return false;
    if (IsDeveloperMode() && cInput::IsCreated() && GetInput()->WentDown(InputCode(kInputKeyboard, kKeyF3))) {
        for (const std::unique_ptr<cIspyControl>& control : m_controls)
            control->FindAll();
        return m_foundThisPass;
    }
    for (const std::unique_ptr<cIspyControl>& control : m_controls)
        control->PreClick();
    if (pressed && !IsItemHeld())
        HandleClickAt(hovered);
    return m_foundThisPass;
}

bool cIspyManager::IsItemHeld() {
    cInventoryManagerBase* inventory = GetInventoryManager();
    return inventory && !inventory->GetSelectedName().empty();
}

// The first control that reports a hit takes the click, and later ones are not asked.
void cIspyManager::HandleClickAt(cGameObject* hovered) {
    cIspyItemVisual hit;
    cIspyControl* finder = nullptr;
    for (const std::unique_ptr<cIspyControl>& control : m_controls) {
        if (control->PickObject(hit)) {
            finder = control.get();
            break;
        }
    }
    if (IsTutorialShowing() || !finder || !hit.GetObject())
        return;
    // A clickable object in front of the listed one takes the click; at the
    // same depth the listed object wins.
    if (hovered && IspyWorldDepth(hovered) < IspyWorldDepth(hit.GetObject()))
        return;
    // The sparkle shows over the picture, which need not lie at the object's
    // origin.
    const cVector3 position = GetPictureCentre(hit.GetObject());
    // The centre is read before this call, since a find can send the picture flying off to the
    // panel.
    finder->OnFound(hit);
    SpawnFoundEffect(hit.GetLocation(), position);
}

void cIspyManager::SpawnFoundEffect(cGameObject* parent, const cVector3& position) {
    const cSceneNode* root = m_foundEffectModel ? m_foundEffectModel->GetRootNode() : nullptr;
    cObjectManager* objects = cObjectManager::GetActive();
    if (!root || !objects || !parent)
        return;
    cGameObject* effect = objects->CreateObjectFromNode(root, nullptr);
    if (!effect)
        return;
    objects->QueueAttach(effect, parent, {});
    // The number of running effects sets the depth: with none the new one lies at -850, with two
    // at -870, which is nearer.
    const float depth = kFoundEffectDepth - kFoundEffectStep * static_cast<float>(m_effects.size());
    cMatrix world;
    world.SetScaleTranslation(cVector3(position.x, position.y, depth), cVector3(1.0f, 1.0f, 0.1f));
    // The attach is only queued, so the world matrix is set against the parent the effect is going
    // to have.
    SetWorldMatrixUnder(*effect, *parent, world);
    effect->GetProperties().SetVisible(true);
    SetAnimation(effect, kFoundEffectAnimation);
    m_effects.push_back(effect);
}

// A list without a control is not complete here, though a control whose record is gone can be.
bool cIspyManager::IsListComplete(const std::string& listName, bool strict) const {
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [&](const std::unique_ptr<cIspyControl>& control) {
                           return control->GetListName() == listName && control->IsComplete(strict);
                       });
}

bool cIspyManager::ShowHint() {
    // Controls are asked in list order, and the first that can point at something ends the search.
    for (const std::unique_ptr<cIspyControl>& control : m_controls) {
        if (control->ShowHint())
            return true;
    }
    return false;
}

bool cIspyManager::IsObjectListed(cGameObject* object) const {
    return std::any_of(
        m_controls.begin(), m_controls.end(),
        [object](const std::unique_ptr<cIspyControl>& control) { return control->IsObjectListed(object); });
}

void cIspyManager::StopAllFlights() {
    for (const std::unique_ptr<cIspyControl>& control : m_controls)
        control->StopFlights();
}

// Null without an owner; the controls then find no panel and CreateControl turns them down.
cGameObject* cIspyManager::GetPanelRoot() {
    return m_owner;
}

void cIspyManager::SwitchPanel(ePanelType type, float fadeSeconds, float delaySeconds) {
    if (m_owner)
        m_owner->SwitchPanel(type, fadeSeconds, delaySeconds);
}

ePanelType cIspyManager::GetShownPanelType() const {
    return m_owner ? m_owner->GetPanelType() : PANEL_TYPE_INVENTORY;
}

void cIspyManager::PlayFindSound() {
    // Every play takes a voice of its own, so quick finds overlap.
    PlayIspySound(kFindSound);
}

cGameObject* cIspyManager::GetTutorialTarget() {
    return GetRole<cTutorialRole>().GetHintTarget();
}

bool cIspyManager::IsTutorialShowing() {
    return GetRole<cTutorialRole>().IsHintShown();
}

void cIspyManager::ShowHintOn(eHintShowMode mode, const cVector3& position, const std::string& itemName) {
    GetRole<cHintRole>().ShowHintOn(mode, position, itemName);
    LOG_INFO("Ispy hint: mode %d at (%.1f, %.1f, %.1f)%s%s", static_cast<int>(mode), position.x, position.y,
             position.z, itemName.empty() ? "" : ", item ", itemName.c_str());
}

cInventoryManagerBase* cIspyManager::GetInventoryManager() {
    return m_owner ? m_owner->GetInventoryManager() : nullptr;
}

cInventoryManagerBase* cIspyManager::UseSpiritsInventory(cLocationForm* location, bool use) {
    if (!m_owner)
        return nullptr;
    // The switch comes first, so the answer is the inventory in use after it.
    m_owner->UseSpiritsInventory(location, use);
    return m_owner->GetInventoryManager();
}
