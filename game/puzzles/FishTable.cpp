/*
 * Steps each clicked fish through a cycle of positions and marks the table done when every fish
 * stands at its own wanted one. Finding the parts decides whether the table is usable; input,
 * hover and hint test that first, because the fish are then indexed up to a fixed count.
 */
#include "game/puzzles/FishTable.h"

#include "core/Log.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleNames.h"

namespace {

constexpr int kWantedPositions[HcL4Table::kFishCount] = {1, 2, 3};

}  // namespace

HcL4Table::HcL4Table(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_turnSound("metal_put") {
    SetSwitch(kDrawerOnName, "true");
}

void HcL4Table::FindParts(cGameObject* root) {
    std::vector<cGameObject*> found;
    root->GetNode().CollectNumberedDescendants(found, "fish_", 1);
    for (cGameObject* fish : found) {
        // Matches the stored starting position: the clip that closes 4 and those that open 1 to 3
        // all stand at their ends.
        PosePartAtEnd(fish, "close_fish4");
        for (int p = 1; p <= 3; ++p)
            PosePartAtEnd(fish, NumberedPartName("open_fish", p));
        m_fish.push_back({fish, kPositions});
    }
    m_usable = m_fish.size() == static_cast<size_t>(kFishCount);
    if (!m_usable)
        LOG_ERROR("fish table %s: %zu fish found, the table is built for %d; it does not react",
                  GetName().c_str(), m_fish.size(), kFishCount);
}

// Reads kFishCount entries without a check, so it may be called only while m_usable is true.
bool HcL4Table::AllAtWanted() const {
    for (int i = 0; i < kFishCount; ++i) {
        if (m_fish[i].position != kWantedPositions[i])
            return false;
    }
    return true;
}

bool HcL4Table::IsMouseOver() {
    if (!m_usable || m_done || !IsSwitchedOn())
        return false;
    return IsAnyPartHit(m_fish, &Fish::fish);
}

void HcL4Table::HandleMouse() {
    if (!m_usable || m_done || !IsSwitchedOn() || !LeftButtonWentDown())
        return;
    for (Fish& fish : m_fish) {
        if (!IsPartHit(fish.fish))
            continue;
        // From 4 the count goes to 5 and "open_fish4" plays for the position left; then 5 wraps to
        // 1 and "close_fish1" plays.
        ++fish.position;
        PlayPartAnimation(fish.fish, NumberedPartName("open_fish", fish.position - 1));
        if (fish.position > kPositions)
            fish.position = 1;
        PlayPartAnimation(fish.fish, NumberedPartName("close_fish", fish.position));
        PlayPuzzleSound(m_turnSound);
        SaveStateVariable();
    }
    if (AllAtWanted()) {
        m_done = true;
        GetLocationVariable(kDrawerDoneName) = "true";
        // Saved once more so that the state includes the done flag.
        SaveStateVariable();
    }
}

cGameObject* HcL4Table::GetHintTarget() {
    if (!m_usable || m_done || !IsSwitchedOn())
        return nullptr;
    for (int i = 0; i < kFishCount; ++i) {
        if (m_fish[i].position != kWantedPositions[i])
            return m_fish[i].fish;
    }
    return nullptr;
}

void HcL4Table::SyncState(cSavedFieldsSync& state) {
    state.Solved(m_done);
    for (Fish& fish : m_fish) {
        if (!state.Number(fish.position, 1, kPositions))
            continue;
        // Undoes the closed pose of position 4 set in FindParts. It must come before the close
        // clip, which closes 4 again when that is the saved position.
        PosePartAtEnd(fish.fish, "open_fish4");
        PosePartAtEnd(fish.fish, NumberedPartName("close_fish", fish.position));
    }
}

size_t HcL4Table::SavedFieldCount() const {
    return m_fish.size();
}
