#pragma once
// The octopus lock ("l2_octopus_lock"): three rings that turn through the
// positions 1, 2, 3 with a click each (3 goes back to 1). Once every ring
// stands at 3 the lock opens and the location variable "lock_done" becomes
// "true".
//
// A ring is an object of the location whose name begins with "c_s" (its
// click area); the ring's name is that name's last character. The ring of
// name r moves to position p by the location's clip r + "_go" + p. The lock
// is built for three rings: another count is logged when the rings are
// found, and such a lock never reacts.
//
// Ring positions are not saved: every entry poses the rings at 2, 1, 3, or
// all at 3 once open. Saved text: "ok" when open, else empty.
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL2OctopusLock : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "l2_octopus_lock";
    static constexpr int kRingCount = 3;
    static constexpr const char* kDoneVariable = "lock_done";

    struct Ring {
        std::string name;
        int position = 1;
        cGameObject* area = nullptr;
    };

    HcL2OctopusLock(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void Update(float dt) override;
    void HandleMouse() override;
    bool IsMouseOver() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The first ring not at 3; null when all are or the lock cannot work.
    cGameObject* GetHintTarget() override;
    const std::vector<Ring>& GetRings() const { return m_rings; }
    bool IsSolved() const { return m_solved; }
    bool IsUsable() const { return m_usable; }
    const std::string& GetPendingClip() const { return m_pendingClip; }

private:
    void FindParts(cGameObject* root) override;
    static std::string ClipOf(const Ring& ring, int position);
    void PoseRing(Ring& ring, int position);
    void TurnRing(Ring& ring);
    bool IsClipRunning() const;

    std::vector<Ring> m_rings;
    bool m_usable = false;
    std::string m_pendingClip;
    bool m_solved = false;
    cSoundHandle m_turnSound;
};
