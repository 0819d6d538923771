#pragma once
// The wire puzzle ("hc_l2_5_wire"): a row of bottom wire ends ("bottom_1",
// "bottom_2", ...), a row of top ends ("top_1", ...) and a connected mark
// per pair ("connected_1", ...), all looked up in the location. The player
// picks one end of each row; matching numbers connect ("connect" plays on
// both ends and the mark), others go dark again ("light_off"). Once every
// pair is connected the puzzle raises "wire_done".
//
// Its saved state is one character per pair, "1" connected, "0" not; it is
// solved only when every pair of the location is connected, so a save of a
// half-done board leaves the rest to play (and "wire_done" still comes).
// The ends belong to the location's tree. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "game/logic/HardcodeObject.h"

#include <vector>

class HcL2Wire : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l2_5_wire";
    static constexpr const char* kDoneEvent = "wire_done";

    HcL2Wire(const std::string& name, cGameObject* parent);
    ~HcL2Wire() override;

    const char* GetTypeName() const override { return kTypeName; }
    // Resolves a picked pair once nothing animates; raises "wire_done".
    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    int GetPairCount() const { return static_cast<int>(m_bottom.size()); }
    bool IsConnected(int pair) const;
    bool IsSolved() const { return m_solved; }
    int GetPickedBottom() const { return m_pickedBottom; }
    int GetPickedTop() const { return m_pickedTop; }

private:
    // One row's click: picks or drops an end of that row; the sound to play
    // goes to sound. False when the click took no end of the row.
    bool PickInRow(std::vector<cGameObject*>& row, int& picked, int otherPicked, const cSoundHandle*& sound);
    bool IsRowAnimating(const std::vector<cGameObject*>& row) const;
    bool IsUnconnectedEndUnderMouse();
    cGameObject* Root();

    std::vector<cGameObject*> m_bottom;
    std::vector<cGameObject*> m_top;
    std::vector<cGameObject*> m_marks;
    cSoundHandle m_pickSound;
    cSoundHandle m_matchSound;
    cSoundHandle m_mismatchSound;
    std::vector<bool> m_connected;
    bool m_bottomBusy = false;
    bool m_topBusy = false;
    bool m_solved = false;
    int m_pickedBottom = -1;
    int m_pickedTop = -1;
};
