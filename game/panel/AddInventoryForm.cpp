/*
 * Presents a list of obtained items in a window and gives them to a location when the window goes
 * away. GetOrCreateAddInventoryForm finds or builds the form, ShowItems stores the items with
 * their target and fills the slots through ShowItem, and SelectState calls HandOver on entering
 * gfsDisappear. Item i belongs to slot i throughout, so the two lists must keep the same order.
 * ShowItems does not show the window itself; Show is a separate call.
 */
#include "game/panel/AddInventoryForm.h"

#include "core/Log.h"
#include "core/Matrix.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryItemInfo.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/RoleSlot.h"
#include "game/panel/InventoryModels.h"
#include "game/panel/ItemPicture.h"

#include <memory>

namespace {

constexpr const char* kOpenSound = "window";
constexpr const char* kCloseCursor = "finger";
constexpr const char* kPictureHolder = "object";
constexpr const char* kSlotText = "text";
constexpr const char* kCaption = "text1";
constexpr const char* kPicturePrefix = "dynamic_item";

// The slot's "object" child, else the slot.
cGameObject* PictureHolder(cGameObject* slot) {
    cGameObject* holder = slot->GetNode().FindChild(kPictureHolder);
    return holder ? holder : slot;
}

}  // namespace

cAddInventoryForm::cAddInventoryForm(const std::string& name, cGameObject* parent)
    : cSimpleForm(name, parent) {}

cAddInventoryForm::~cAddInventoryForm() = default;

// Picks the slot layout by item count. One and two items have layouts of their own; three or more
// share the three-slot one, so five items still give three paths. There are never more paths than
// items, which lets ShowItems index the items by slot.
std::vector<std::string> cAddInventoryForm::GetSlotPaths(size_t itemCount) {
    switch (itemCount) {
    case 0:
        return {};
    case 1:
        return {"form/item2"};
    case 2:
        return {"form/item21", "form/item22"};
    default:
        return {"form/item1", "form/item2", "form/item3"};
    }
}

bool cAddInventoryForm::HandleInput() {
    if (m_closeButton && IsMouseOverObject(m_closeButton))
        GetRole<cCursorRole>().RequestCursor(kCloseCursor);
    return cSimpleForm::HandleInput();
}

void cAddInventoryForm::Show() {
    GetLocationSoundOutput().Play(kOpenSound, false, 0.0f, 1.0f);
    cSimpleForm::Show();
}

// Works on the slots of the previous showing, so it must run before the list is refilled. After
// three items, a showing of two uses other slots and would leave the old names standing in the
// first ones.
void cAddInventoryForm::ClearLayout() {
    for (cGameObject* slot : m_slots) {
        if (!slot)
            continue;
        if (cGameObject* text = slot->GetNode().FindChild(kSlotText))
            text->GetProperties().SetByName("text_id", "");
        slot->GetProperties().SetByName("model", "");
    }
    m_slots.clear();
}

void cAddInventoryForm::ShowItems(cLocationForm* location, const std::vector<sItem>& items) {
    m_location = location;
    m_items = items;
    ClearLayout();
    if (m_items.size() > static_cast<size_t>(kMaxShownItems))
        LOG_WARNING("cAddInventoryForm: %d items; the window shows the first %d, all are handed over",
                    static_cast<int>(m_items.size()), kMaxShownItems);
    for (const std::string& path : GetSlotPaths(m_items.size())) {
        cGameObject* slot = GetNode().FindByPath(path);
        if (!slot)
            LOG_ERROR("cAddInventoryForm: the model has no slot %s", path.c_str());
        // A missing slot is stored as null, not left out, so that the slots after it keep the
        // index of their item.
        m_slots.push_back(slot);
    }
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i])
            ShowItem(i, m_slots[i]);
    // The single wording is for exactly one item; an empty list gets the same caption as several.
    if (cGameObject* caption = GetNode().FindDescendant(kCaption))
        caption->GetProperties().SetByName("text_id",
                                           m_items.size() == 1 ? "victory_ispy_single" : "victory_ispy");
}

void cAddInventoryForm::ShowItem(size_t index, cGameObject* slot) {
    const std::string& name = m_items[index].name;
    cGameObject* holder = PictureHolder(slot);
    cInventoryModels& models = GetInventoryModels();
    // An item may have a second picture under its name plus the large suffix. That one is
    // preferred, and the same choice decides both the scale here and the path looked up below.
    const bool large = models.Contains(name + kLargePictureSuffix);
    cMatrix scaled = holder->GetTransform().GetLocalMatrix();
    const float scale = large ? kLargePictureScale : 1.0f;
    // The scale is assigned, not multiplied in, so repeated showings do not add up, and a slot
    // that held a large picture returns to 1 for an ordinary one.
    scaled(0, 0) = scale;
    scaled(1, 1) = scale;
    holder->GetTransform().SetLocalMatrix(scaled);

    // The name is set before the picture is looked up, so an item without a picture still shows
    // its text.
    if (cGameObject* text = slot->GetNode().FindChild(kSlotText))
        text->GetProperties().SetByName("text_id", "inventory\\" + name);
    else
        LOG_ERROR("cAddInventoryForm: slot %s has no \"text\"; %s shows no name", slot->GetName().c_str(),
                  name.c_str());

    const std::string path = models.GetPath(large ? name + kLargePictureSuffix : name);
    if (path.empty()) {
        LOG_WARNING("cAddInventoryForm: %s has no picture", name.c_str());
        return;
    }
    // The picture hangs below a holder of the slot's own name pattern, moved
    // so that the middle of its box sits on the slot's place.
    auto* frame = new cGameObject(kPicturePrefix + std::to_string(index), holder);
    std::unique_ptr<cItemPicture> picture = MakeItemPicture(path);
    const cVector3 centre = picture->GetModelCentre();
    cMatrix local = frame->GetTransform().GetLocalMatrix();
    // The offset is the negated centre: a picture whose box is centred at (40, 25) is moved by
    // (-40, -25), which puts that centre on the holder's origin.
    local.PutTranslation(cVector3(-centre.x, -centre.y, 0.0f));
    frame->GetTransform().SetLocalMatrix(local);
    // The unique_ptr gives up the picture here, so from now on it belongs to the tree under the
    // frame and goes away with it.
    frame->GetNode().AddChild(picture.release());
    // Drawn in the window's layer, not under it.
    frame->SetSortRecursive(holder->GetSort());
    UpdateWorldAll(frame);
}

void cAddInventoryForm::SelectState(int state) {
    cSimpleForm::SelectState(state);
    if (state != gfsDisappear)
        return;
    // Comes first because it still needs the items, the slots and the location, which are dropped
    // below.
    HandOver();
    std::vector<cGameObject*> pictures;
    for (int i = 0;; ++i) {
        cGameObject* picture = GetNode().FindDescendant(kPicturePrefix + std::to_string(i));
        if (!picture)
            break;
        pictures.push_back(picture);
    }
    for (cGameObject* picture : pictures)
        picture->DeleteLater();
    // With the list empty and the location null, entering this state again hands nothing over a
    // second time and logs no error.
    m_items.clear();
    m_location = nullptr;
}

void cAddInventoryForm::HandOver() {
    // Without a target the items are not kept for later: the caller clears them after this
    // returns. Only an empty list passes silently.
    if (!m_location) {
        if (!m_items.empty())
            LOG_ERROR("cAddInventoryForm: %d items without a location are not handed over",
                      static_cast<int>(m_items.size()));
        return;
    }
    cGameLogic& logic = m_location->GetLogic();
    // The loop borrows the last-clicked object to tell where an item flies from, so the real one
    // is saved here and put back at the end.
    cGameObject* const lastClicked = logic.GetLastClicked();
    // Runs over the items, not the slots, so those beyond the third are handed over too.
    for (size_t i = 0; i < m_items.size(); ++i) {
        cGameObject* slot = i < m_slots.size() ? m_slots[i] : nullptr;
        // An item without a slot flies from the middle of the window.
        logic.SetLastClicked(slot ? slot : this);
        cInventoryItemInfo info;
        info.name = m_items[i].name;
        info.count = m_items[i].count;
        info.immediate = true;
        LOG_INFO("Selecting state gfsDisappear on cAddInventoryForm: %s #%d", info.name.c_str(), info.count);
        m_location->AddInventoryItem(info);
        if (slot)
            PictureHolder(slot)->GetProperties().SetByName("model", "");
    }
    logic.SetLastClicked(lastClicked);
}

// Returns the form listed with the game screen, or builds and lists it on the first call. The
// result is null without a game screen, a current location or the model, so callers must check it.
cAddInventoryForm* GetOrCreateAddInventoryForm() {
    GameMainForm* screen = GetGameMainForm();
    FormsManager* forms = screen ? screen->GetFormsManager() : nullptr;
    if (!forms) {
        LOG_ERROR("The obtained-items form needs the game screen");
        return nullptr;
    }
    if (cGameForm* listed = forms->FindForm(cAddInventoryForm::kFormName)) {
        auto* form = dynamic_cast<cAddInventoryForm*>(listed);
        if (!form)
            LOG_ERROR("The form \"%s\" is not an obtained-items form", cAddInventoryForm::kFormName);
        // When the name is taken by a form of another type this is null, and no second form is
        // made under the same name.
        return form;
    }
    cLocationForm* location = screen->GetLocationForm();
    // The root node is obtained from this resource, so the reference has to stay in scope until
    // the form has been loaded from it.
    cResourceRef<cSceneResource> model(cAddInventoryForm::kModelName);
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    if (!location || !root) {
        LOG_ERROR("The obtained-items form needs %s",
                  location ? "the model \"ispy_complete\"" : "a current location");
        return nullptr;
    }
    // The form is a child of the current location, while the forms manager lists it by name for
    // later calls.
    auto* form = new cAddInventoryForm(cAddInventoryForm::kFormName, location);
    LoadObjectFromNode(*form, *root);
    forms->AddForm(form);
    return form;
}
