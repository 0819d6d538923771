#pragma once
// A small panel for the inventory tests: a form "game_panel" holding the
// window "cut_frame" (7 slots wide), the arrows "left" and "right" below
// "inv_panel", and "slots_parent" with the slots "inventory_0".. 100 units
// apart. The scroll clips "left1".."left7" and "right1".."right7" of
// "slots_parent" really slide the strip (to -100 per step), so what the
// window shows follows the scroll offset as it does on the real panel.
//
// The fixture is the inventory's host, installs a recording location
// service, a current profile, the input and the object manager, and drives
// frames in the order the game does: the inventory's input, the slots'
// input, the tree's update, the inventory's update.

#include "engine/app/Input.h"
#include "core/Box.h"
#include "core/Matrix.h"
#include "core/NumberText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/KeyframePlayerFactory.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManager.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/LocationSoundRecorder.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Slides its object along x while a scroll clip plays: "leftN" ends at
// -N slot widths, "rightN" at -(N - 1).
class cScrollClipPlayer : public cTimedClipPlayer {
public:
    static constexpr float kSlotWidth = 100.0f;

    explicit cScrollClipPlayer(cObjectTransform& owner) : m_owner(owner) {}

    void Play(const std::string& clip) override {
        cTimedClipPlayer::Play(clip);
        if (!playing)
            return;
        const bool left = clip.rfind("left", 0) == 0;
        const int step = ReadLeadingInt(std::string_view(clip).substr(left ? 4 : 5));
        m_startX = m_owner.GetLocalMatrix().GetTranslation().x;
        m_endX = -kSlotWidth * static_cast<float>(left ? step : step - 1);
    }
    void Update(float dt) override {
        cTimedClipPlayer::Update(dt);
        const float length = GetLengthOf(current);
        const float fraction = length > 0.0f ? std::min(1.0f, time / length) : 1.0f;
        cMatrix local = m_owner.GetLocalMatrix();
        local.PutTranslation(cVector3(m_startX + (m_endX - m_startX) * fraction, 0.0f, 0.0f));
        m_owner.SetLocalMatrix(local);
    }

private:
    cObjectTransform& m_owner;
    float m_startX = 0.0f;
    float m_endX = 0.0f;
};

// What the inventory asked of the game screen.
// It plays the screen flow (the tooltip) and the dialog overlay.
class cRecordingScreenFlow : public cScreenFlowRole, public cOverlay {
public:
    bool IsOverlayOpen() const override { return dialogPending; }
    void SetTooltip(const std::u16string& text) override { tooltip = text; }
    void ClearTooltip() override { tooltip.clear(); }
    void SayHeroinePhrase(const std::string& dialog, const std::string& textId) override {
        phrases.push_back(dialog + "/" + textId);
    }

    bool dialogPending = false;
    std::u16string tooltip;
    std::vector<std::string> phrases;
};

class cInventoryFixture : public cInventoryHost {
public:
    static constexpr float kClipSeconds = 0.5f;
    static constexpr float kItemHalf = 40.0f;

    explicit cInventoryFixture(int slotCount = 14) {
        cInput::Get();
        InstallRole<cScreenFlowRole>(&roles);
        RegisterOverlay(eOverlay::Dialog, &roles);
        SetKeyframePlayerFactory([](cObjectTransform& owner, const std::string&) {
            auto player = std::make_unique<cScrollClipPlayer>(owner);
            for (int step = 1; step <= 7; ++step) {
                player->lengths["left" + std::to_string(step)] = kClipSeconds;
                player->lengths["right" + std::to_string(step)] = kClipSeconds;
            }
            return std::unique_ptr<cKeyframeClipPlayer>(std::move(player));
        });
        GetObjectManager()->SetPickRay(5000.0f, 5000.0f, -1000.0f, 0.0f, 0.0f, 2000.0f);

        form = new cGameObject("game_panel", GetObjectManager()->GetRoot());
        auto* invPanel = new cGameObject("inv_panel", form);
        left = AddBox("left", invPanel, -150.0f, 30.0f);
        right = AddBox("right", invPanel, 750.0f, 30.0f);
        // The window spans the slots 0 to 6 with a margin of 10 units.
        cutFrame = new cGameObject("cut_frame", form);
        SetBox(cutFrame, cBox(cVector3(-50.0f, -50.0f, -100.0f), cVector3(650.0f, 50.0f, 100.0f)),
               m_frameShape);
        slotsParent = new cGameObject("slots_parent", form);
        slotsParent->GetKeyframeAnimator().Bind("fixture.slots_parent");
        for (int i = 0; i < slotCount; ++i) {
            auto* slot = new cInventoryItem("inventory_" + std::to_string(i), slotsParent);
            cMatrix local;
            local.SetTranslation(cScrollClipPlayer::kSlotWidth * static_cast<float>(i), 0.0f, 0.0f);
            slot->GetTransform().SetLocalMatrix(local);
            SetBox(slot,
                   cBox(cVector3(-kItemHalf, -kItemHalf, -100.0f), cVector3(kItemHalf, kItemHalf, 100.0f)),
                   m_itemShape);
            // Free slots of the panel model wait hidden.
            slot->GetProperties().SetVisible(false);
            slots.push_back(slot);
        }
        UpdateWorldAll(form);
        manager = std::make_unique<cInventoryManager>(*this);
        manager->Activate();
    }

    ~cInventoryFixture() override {
        manager.reset();
        delete form;
        SetKeyframePlayerFactory(nullptr);
        UninstallRole<cScreenFlowRole>(&roles);
        UnregisterOverlay(eOverlay::Dialog, &roles);
        delete cInput::Instance();
        delete cObjectManager::Instance();
    }

    cGameObject& GetInventoryForm() override { return *form; }
    cCursorManager* GetInventoryCursor() override { return nullptr; }
    void PlayEffectAt(const std::string& effect, const cVector3&) override { effects.push_back(effect); }
    void OnInventoryItemSelected(const std::string& name) override { selected.push_back(name); }

    void Add(const std::string& name, int count = 1, bool fly = false) {
        cInventoryItemInfo info;
        info.name = name;
        info.count = count;
        info.fly = fly;
        manager->AddItem(info);
    }
    // Items "item0", "item1", ... one unit each.
    void AddNumbered(int count) {
        for (int i = 0; i < count; ++i)
            Add("item" + std::to_string(i));
    }

    // The mouse over a point of the panel's plane.
    void PointAt(float x, float y) { GetObjectManager()->SetPickRay(x, y, -1000.0f, 0.0f, 0.0f, 2000.0f); }
    void PointAway() { PointAt(5000.0f, 5000.0f); }
    // The world x of the slot that shows the held item of that index.
    float HeldX(size_t index) const {
        return manager->GetHeldItems()[index]->GetTransform().GetWorldMatrix().GetTranslation().x;
    }

    void Frame(float dt = 0.1f, bool press = false) {
        cInput* input = GetInput();
        input->OnMouseButton(eMouseButton::Left, press);
        input->Update(dt);
        UpdateWorldAll(form);
        manager->HandleInput();
        for (cInventoryItem* slot : slots)
            if (slot->IsVisible())
                slot->HandleInput();
        form->Update(dt);
        UpdateWorldAll(form);
        manager->Update(dt);
    }
    // A press and its release.
    void Click(float x, float y) {
        PointAt(x, y);
        Frame(0.05f, true);
        Frame(0.05f, false);
        PointAway();
    }
    // Frames until nothing scrolls, slides or merges any more.
    void Settle(int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            const auto& movers = manager->GetStrip().GetMovers();
            const bool resting = std::all_of(movers.begin(), movers.end(), [](const auto& mover) {
                return mover.state == cInventorySlotStrip::msResting;
            });
            if (!manager->IsBusy() && resting && !manager->GetStrip().IsRetargeting())
                return;
        }
    }

    cFakeScriptWorld world;
    cRecordingScreenFlow roles;
    cLocationSoundRecorder sounds;
    cGameObject* form = nullptr;
    cGameObject* left = nullptr;
    cGameObject* right = nullptr;
    cGameObject* cutFrame = nullptr;
    cGameObject* slotsParent = nullptr;
    std::vector<cInventoryItem*> slots;
    std::unique_ptr<cInventoryManager> manager;
    std::vector<std::string> effects;
    std::vector<std::string> selected;

private:
    cGameObject* AddBox(const std::string& name, cGameObject* parent, float x, float half) {
        auto* object = new cGameObject(name, parent);
        cMatrix local;
        local.SetTranslation(x, 0.0f, 0.0f);
        object->GetTransform().SetLocalMatrix(local);
        SetBox(object, cBox(cVector3(-half, -half, -100.0f), cVector3(half, half, 100.0f)), m_arrowShape);
        return object;
    }
    static void SetBox(cGameObject* object, const cBox& box, std::unique_ptr<cBoxShape>& shape) {
        if (!shape)
            shape = std::make_unique<cBoxShape>(box);
        object->GetTransform().SetLocalBounds(box);
        object->GetTransform().GetCollisionRef().SetHitShape(shape.get());
    }

    // One shape per size, shared by the objects of that size.
    std::unique_ptr<cBoxShape> m_frameShape;
    std::unique_ptr<cBoxShape> m_itemShape;
    std::unique_ptr<cBoxShape> m_arrowShape;
};
