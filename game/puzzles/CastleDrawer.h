#pragma once
// The castle drawer's buttons ("hc_l2_3_castle"): four rows of picture
// buttons, each row showing one of its three buttons at a time; a click on
// the shown button replaces it by the next of its row (the third by the
// first). With every row showing its third button the drawer opens: the
// location variable "drawer_done" becomes "true". It works only while the
// location variable "drawer_on" is "true".
//
// Button c of row r is "button_" + r + "_" + c; its clicks arrive through
// the "on_click" event of its child "button", enabled only while that
// button is shown and the drawer works. Each row starts at its own button
// (1, 2, 3 and 2). A row with fewer than three buttons cannot show its
// start or its goal: it is logged when the rows are bound, and such a
// drawer never reacts.
//
// Saved text (empty while switched off): "*," when open, then the index of
// each row's shown button (from 0) and ",".
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <memory>
#include <string>
#include <vector>

class HcL2Castle : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l2_3_castle";
    static constexpr int kRowCount = 4;
    static constexpr int kButtonsPerRow = 3;

    struct Button {
        cGameObject* button = nullptr;
        cGameObject* click = nullptr;
    };
    struct Row {
        std::vector<Button> buttons;
        int current = 0;
    };

    HcL2Castle(const std::string& name, cGameObject* parent);
    ~HcL2Castle() override;
    const char* GetTypeName() const override { return kTypeName; }

    bool IsMouseOver() override;

    // The "on_click" handler of the buttons' click objects.
    bool OnButtonClick(cGameObject* sender);
    // The shown button's click object of the first row off its goal; null
    // while switched off, open or unusable.
    cGameObject* GetHintTarget() override;
    const std::vector<Row>& GetRows() const { return m_rows; }
    bool IsSolved() const { return m_solved; }
    bool IsUsable() const { return m_usable; }

private:
    void FindParts(cGameObject* root) override;
    void SyncState(cSavedFieldsSync& state) override;
    size_t SavedFieldCount() const override;
    void EnableShown(bool on);
    void ShowRowAt(Row& row, int index, bool animate);

    std::vector<Row> m_rows;
    bool m_enablePending = true;
    bool m_usable = false;
    bool m_solved = false;
    cSoundHandle m_clickSound;
    // Read by the click handlers; cleared when the drawer goes, so a click
    // object that outlives it reaches nothing.
    std::shared_ptr<HcL2Castle*> m_self;
};
