#pragma once
// The puppet dressing ("hc_l2_puppet_dressing"): a puppet with dressing
// slots (a head, a body, ...). Its direct children "off_"... are the
// take-off areas of the slot their property "off" names (their "snd" the
// slot's sound); its direct children "c_"<slot>"_"<piece> are the pieces
// offered for each slot. A click on a piece dresses its slot with it (the
// worn piece comes off first), a click on a dressed slot's take-off area
// undresses it. The wanted piece of each slot comes from the puppet's
// "goal" ("head_crown, body_cloak"), which a script may set later; once
// every slot wears its goal piece "puppet_dressing_done" becomes "true".
// Dressing and undressing are the location's clips "on_"<slot>"_"<piece>
// and "off_"<slot>"_"<piece>.
//
// The saved state is "*" when solved, then <slot>:<worn>:<goal>, for every
// slot in name order; empty until every slot has a goal. The take-off areas
// and the pieces belong to the puppet's tree. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "game/logic/HardcodeObject.h"

#include <map>
#include <string>
#include <vector>

class HcL2PuppetDressing : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l2_puppet_dressing";
    static constexpr const char* kDoneVariable = "puppet_dressing_done";

    enum eSlotState : int { ssIdle = 0, ssPuttingOn = 1, ssTakingOff = 2 };

    struct sSlot {
        std::vector<cGameObject*> takeOff;
        std::string clipPiece;
        std::string worn;
        std::string next;
        std::string goal;
        int state = ssIdle;
        cSoundHandle sound;
    };
    struct sPiece {
        cGameObject* click = nullptr;
        std::string slot;
        std::string piece;
    };

    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // "on"/"off", slot and piece joined by "_".
    static std::string ClipName(const char* kind, const std::string& slot, const std::string& piece);

    const std::map<std::string, sSlot>& GetSlots() const { return m_slots; }
    const std::vector<sPiece>& GetPieces() const { return m_pieces; }
    bool IsReady() const { return m_ready; }
    bool IsSolved() const { return m_solved; }
    // Every slot idle and wearing its goal piece.
    bool IsDressedAsWanted() const;

private:
    void Bind();
    bool LoadGoal();
    void SetPiece(const std::string& slot, const std::string& piece);
    void PlayClip(const std::string& clip);
    bool IsClipPlaying(const std::string& clip);
    // The click under the pointer: its slot and the piece it asks for
    // (empty: take off). False when none.
    bool FindCandidate(std::string& slot, std::string& piece);
    void MarkSolved();

    std::map<std::string, sSlot> m_slots;
    std::vector<sPiece> m_pieces;
    bool m_ready = false;
    bool m_solved = false;
    bool m_bound = false;
};
