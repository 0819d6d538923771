#pragma once
// Dressing the gnomes ("hc_l2_gnomes"): three gnomes, each to wear its own
// hat and its own clothes. The clothes ("frock", "apron", "overalls") stand
// on the bodies "body_0" to "body_2" mixed up; the hats ("cap", "chef_hat",
// "helmet") come from the inventory as "vx_" + hat and are given by using
// the item on a gnome ("c_gnomclick1" to "c_gnomclick3"); its head or, when
// that is taken, a free neighbour gets it. Two pieces of one kind swap with
// two clicks; a picked hat moves to a free head ("c_head_left",
// "c_head_center", "c_head_right", shown while the head is bare) with a
// click on it. A picked piece shows its "<name>_light". Pieces appear with
// their "show" animation; once every piece is on its own gnome the puzzle
// raises "gnomes_done".
//
// The saved state is "*," when solved, then three values per piece: its
// place, whether it is on a gnome and (for the hats) whether its head is
// bare. A damaged save is read only as far as the pieces go. The objects
// belong to the location's tree. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "game/logic/HardcodeObject.h"

#include <string>
#include <vector>

class HcL2Gnomes : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l2_gnomes";
    static constexpr const char* kDoneEvent = "gnomes_done";

    enum eGroup : int { gHat = 0, gClothes = 1 };
    enum ePhase : int { phWaiting = 0, phAppearing = 1, phSolved = 2 };

    struct sPiece {
        cGameObject* object = nullptr;
        cGameObject* light = nullptr;
        int place = -1;
        int number = 0;
        eGroup group = gHat;
        bool placed = false;
    };
    struct sHead {
        cGameObject* area = nullptr;
        cGameObject* head = nullptr;
    };

    HcL2Gnomes(const std::string& name, cGameObject* parent);
    ~HcL2Gnomes() override;

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnLeave() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    const std::vector<sPiece>& GetPieces() const { return m_pieces; }
    const std::vector<sHead>& GetHeads() const { return m_heads; }
    int GetPhase() const { return m_phase; }
    int GetSelected() const { return m_selected; }
    bool IsHeadFree(int head) const;

private:
    void Bind();
    void AddPieces(eGroup group, const char* const* names, const int* places, int count);
    // The body or head object a piece of the group stands on at place.
    cGameObject* PlaceObject(eGroup group, int place) const;
    void PositionPiece(sPiece& piece);
    void PutHat(const std::string& item, int head);
    bool PutHatBeside(const std::string& item, int head);
    int HatOfItem(const std::string& item) const;
    void SwapPieces(int a, int b);
    void Select(int piece);
    void Deselect();
    bool IsSolvedPlacement() const;
    int GnomeUnderMouse() const;

    std::vector<sPiece> m_pieces;
    std::vector<std::string> m_hatItems;
    std::vector<sHead> m_heads;
    std::vector<cGameObject*> m_gnomeAreas;
    std::vector<cGameObject*> m_bodies;
    bool m_bound = false;
    int m_phase = phWaiting;
    int m_selected = -1;
    cSoundHandle m_clothSound;
    cSoundHandle m_swapSound;
    cSoundHandle m_takeSound;
    cSoundHandle m_clickSound;
};
