#pragma once
// The animal map ("hc_vx_l1_4_map"): five animal figures (eagle, parrot,
// giraffe, panda, kangaroo, in that order: a figure's number is its goal
// place) must stand on their places "place_0", "place_1", ... of a map. The
// giraffe starts on place 0; the other four come from the inventory as
// "vx_" + animal. An item used on a place puts its figure there (or on the
// first empty place), used on the tray ("figures_place") on the first empty
// place; a figure clicked is picked up (its "light" shows) and a second
// click on a place swaps the two with a short fade. Once every figure
// stands on its own place the puzzle raises "complete".
//
// A full map takes no more figures: the item stays in the inventory rather
// than push a standing figure off the map. The saved state is "v" when
// solved, else the figure number on each place ("-1" for none). The
// figures, places, tray and back belong to the location's tree. Main
// thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/HardcodeObject.h"

#include <map>
#include <string>
#include <vector>

class HcL1Map : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_vx_l1_4_map";
    static constexpr const char* kDoneEvent = "complete";
    // The heroine's remarks ("ask/puzzles/...").
    static constexpr const char* kPhraseGroup = "puzzles";
    // The length of a figure's move between two places.
    static constexpr float kSwapTime = 0.3f;

    struct sFigure {
        cGameObject* object = nullptr;
        cGameObject* light = nullptr;
        cAnimationTrack track;
        bool shown = false;
    };

    HcL1Map(const std::string& name, cGameObject* parent);
    ~HcL1Map() override;

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    // Puts a picked figure down.
    void OnLeave() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The figure number of an animal name, -1 for none.
    static int AnimalNumber(const std::string& animal);
    bool IsSolved() const { return m_solved; }
    bool IsAnimating() const { return m_animating; }
    int GetSelected() const { return m_selectedFigure; }
    const std::vector<int>& GetPlacement() const { return m_placement; }
    const std::vector<cGameObject*>& GetPlaces() const { return m_places; }
    cGameObject* GetFigure(int figure) const;
    const std::string& GetLastPhrase() const { return m_lastPhrase; }

private:
    void Bind();
    void PlaceFigure(int figure, int place, bool withSound);
    bool IsComplete() const;
    bool CanSolve() const { return !m_solved && IsComplete() && m_selectedFigure < 0; }
    void Solve();
    void SelectFigure(int figure);
    void DropSelection();
    void SwapFigures(int placeA, int placeB);
    void AnimateFigure(int figure, const cMatrix& from, const cMatrix& to);
    int FirstEmptyPlace() const;
    int PlaceUnderMouse() const;
    void SayPhraseOnce(const std::string& textId);
    // The location's answer to an item used where it does nothing.
    void PlayWrongClick();
    // Uses the held item on a place (or, with place -1, the tray).
    void UseItem(const std::string& item, int place);

    cGameObject* m_tray = nullptr;
    cGameObject* m_back = nullptr;
    std::vector<sFigure> m_figures;
    std::vector<cGameObject*> m_places;
    std::vector<int> m_placement;
    std::map<std::string, int> m_figureNumbers;
    bool m_bound = false;
    bool m_solved = false;
    bool m_animating = false;
    int m_selectedFigure = -1;
    int m_selectedPlace = -1;
    cSoundHandle m_clickSound;
    cSoundHandle m_putSound;
    cSoundHandle m_takeSound;
    std::string m_lastPhrase;
};
