#pragma once
// A bench for the puzzle objects: the vault location (a location form built
// from a scene and a script the way the game builds them) with a row of
// square button pictures laid out left to right, and frames that hand the
// input a pointer, the pick ray through it and the left button, then drive
// the hovered puzzle as the location's logic does and advance the time.

#include "engine/app/Input.h"
#include "game/logic/HardcodeObject.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/game/logic/PointerFrame.h"
#include "tests/game/logic/VaultLocation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr float kBenchFrameTime = 1.0f / 32.0f;
constexpr float kBenchButtonSize = 40.0f;

// The inventory as a puzzle sees it: the items held with their counts and
// the one selected (hanging at the pointer).
class cBenchInventory : public cInventoryRole {
public:
    bool HasItem(const std::string& name, int count) override {
        const auto found = items.find(name);
        return found != items.end() && found->second >= std::max(count, 1);
    }
    void RemoveItem(const std::string& name, int count) override {
        if ((items[name] -= count) <= 0)
            items.erase(name);
    }
    bool HasSelectedItem() override { return !selected.empty(); }
    std::string GetSelectedName() override { return selected; }
    void ResetSelection() override { selected.clear(); }

    std::map<std::string, int> items;
    std::string selected;
};

// The heroine's remarks a puzzle asked for, as "dialog/text id".
class cBenchRemarks : public cScreenFlowRole {
public:
    void SayHeroinePhrase(const std::string& dialog, const std::string& textId) override {
        said.push_back(dialog + "/" + textId);
    }
    std::vector<std::string> said;
};

class PuzzleBenchTest : public VaultLocationTest {
protected:
    void TearDown() override {
        if (m_left && cInput::IsCreated()) {
            GetInput()->OnMouseButton(eMouseButton::Left, false);
            GetInput()->Update(0.0f);
        }
        VaultLocationTest::TearDown();
    }

    // Button n (from 1): "button<n>", its pressed look "button_pressed<n>"
    // (hidden) over the same square, at x = 100 n.
    void AddButtonPictures(int count) {
        for (int n = 1; n <= count; ++n) {
            const std::string number = std::to_string(n);
            for (const char* name : {"button", "button_pressed"}) {
                auto* picture = new cGameObject(name + number, room);
                const float x = 100.0f * static_cast<float>(n);
                picture->GetTransform().SetLocalBounds(
                    cBox(cVector3(x, 0.0f, -1.0f), cVector3(x + kBenchButtonSize, kBenchButtonSize, 1.0f)));
                picture->GetProperties().SetVisible(std::string(name) == "button");
            }
        }
        location->UpdateWorld(true, true);
    }
    static int ButtonX(int n) { return 100 * n + static_cast<int>(kBenchButtonSize) / 2; }

    // A part of a puzzle under the parent: a square at x = 100 n, y = row
    // times 100, with a box as its collision model, shown.
    cGameObject* AddPart(cGameObject* parent, const std::string& name, int n, int row = 0) {
        const float x = 100.0f * static_cast<float>(n);
        const float y = 100.0f * static_cast<float>(row);
        cGameObject* part = AddHitSquare(parent, name, x, y);
        part->GetTransform().SetLocalBounds(
            cBox(cVector3(x, y, -1.0f), cVector3(x + kBenchButtonSize, y + kBenchButtonSize, 1.0f)));
        location->UpdateWorld(true, true);
        return part;
    }
    // A press and a release on the part at (n, row) of AddPart.
    void ClickPart(cHardcodeObject* puzzle, int n, int row = 0) {
        const int y = 100 * row + static_cast<int>(kBenchButtonSize) / 2;
        Frame(puzzle, ButtonX(n), y, true);
        Frame(puzzle, ButtonX(n), y, false);
    }
    // A plain object under parent whose collision model is the square of
    // the given size with its lower left corner at (x, y), in the parent's
    // space (the bench's pick ray runs along z through the pointer).
    cGameObject* AddHitSquare(cGameObject* parent, const std::string& name, float x, float y,
                              float size = kBenchButtonSize) {
        auto* object = new cGameObject(name, parent);
        m_shapes.push_back(
            std::make_unique<cBoxShape>(cBox(cVector3(x, y, -1.0f), cVector3(x + size, y + size, 1.0f))));
        object->GetTransform().GetCollisionRef().SetHitShape(m_shapes.back().get());
        location->UpdateWorld(true, true);
        return object;
    }

    // One frame: pointer and pick ray at (x, y), the left button as given;
    // the puzzle is hovered and handed the mouse as the logic does, then
    // updated.
    void Frame(cHardcodeObject* puzzle, int x, int y, bool left, float dt = kBenchFrameTime) {
        FeedPointerFrame(x, y, left, m_left, dt);
        m_cursor = "cursor";
        if (puzzle->IsMouseOver()) {
            puzzle->GetCursorName(m_cursor);
            puzzle->HandleMouse();
        }
        puzzle->Update(dt);
    }
    // A press and a release on button n.
    void ClickButton(cHardcodeObject* puzzle, int n) {
        Frame(puzzle, ButtonX(n), 20, true);
        Frame(puzzle, ButtonX(n), 20, false);
    }
    // Idle frames with the pointer away from every button.
    void Wait(cHardcodeObject* puzzle, float seconds) {
        for (float t = 0.0f; t < seconds; t += kBenchFrameTime)
            Frame(puzzle, 10, 300, false);
    }

    // A frame with the pointer at (x, y) and the button up, then the input
    // dispatch to the object, which lets the input through to what lies
    // behind it; the world is brought up to date on both sides.
    void PointAt(cGameObject* object, int x, int y) {
        FeedPointerFrame(x, y, false, m_left, kBenchFrameTime);
        location->UpdateWorld(true, true);
        EXPECT_FALSE(object->HandleInput()) << object->GetName() << " kept the input";
        location->UpdateWorld(true, true);
    }

    // The cursor the puzzle asked for in the last frame.
    std::string m_cursor;
    cBenchInventory inventory;
    cInstalledRole<cInventoryRole> m_inventoryRole{&inventory};

private:
    bool m_left = false;
    std::vector<std::unique_ptr<cBoxShape>> m_shapes;
};
