#pragma once
// The fish table ("hc_l4_4_table"): fish figures in a drawer, each turning
// to the next of four positions with a click (4 wraps to 1). When fish 1, 2
// and 3 stand at 1, 2 and 3 the location variable "drawer_done" becomes
// "true". It works only while the location variable "drawer_on" is "true".
//
// The fish are the location objects "fish_" + N, N from 1, each starting at
// position 4. A fish turns to position p by its clip "close_fish" + p (after
// "open_fish" + the position it leaves). The table is built for three fish:
// another count is logged when the fish are found, and such a table never
// reacts.
//
// Saved text (empty while switched off): "*," when solved, then each
// position and ",".
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL4Table : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l4_4_table";
    static constexpr int kFishCount = 3;
    static constexpr int kPositions = 4;

    struct Fish {
        cGameObject* fish = nullptr;
        int position = kPositions;
    };

    HcL4Table(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void HandleMouse() override;
    bool IsMouseOver() override;

    // The first fish off its wanted position; null while switched off,
    // solved or unusable.
    cGameObject* GetHintTarget() override;
    const std::vector<Fish>& GetFish() const { return m_fish; }
    bool IsDone() const { return m_done; }
    bool IsUsable() const { return m_usable; }

private:
    void FindParts(cGameObject* root) override;
    void SyncState(cSavedFieldsSync& state) override;
    size_t SavedFieldCount() const override;
    bool AllAtWanted() const;

    std::vector<Fish> m_fish;
    bool m_usable = false;
    bool m_done = false;
    cSoundHandle m_turnSound;
};
