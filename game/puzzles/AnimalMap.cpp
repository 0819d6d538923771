/*
 * Runs a map puzzle in which each animal figure must stand on the place with its own number. The
 * shared state is m_placement: for each place the number of the figure on it, or -1 when it is
 * empty. Bind fills the figures and places from the scene, and has to run before clicks, hints or
 * a saved state can be handled. Clicks then bring figures in from the inventory or exchange two
 * places. PlaceFigure tests for the win at once, while after an exchange Update does so when the
 * animation has ended.
 */
#include "game/puzzles/AnimalMap.h"

#include "core/Log.h"
#include "game/logic/DialogRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/HintRole.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/MoveHint.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>

namespace {

// The animals in figure order: a figure's number is the number of its goal
// place.
constexpr const char* kAnimals[] = {"eagle", "parrot", "giraffe", "panda", "kangaroo"};
// SaveState writes indices into this table, so reordering the names changes the meaning of
// existing saves.
constexpr int kAnimalCount = static_cast<int>(std::size(kAnimals));
constexpr int kStartingFigure = 2;  // the giraffe, on place 0
constexpr float kFigureDepth = -3.0f;
// The inventory items are "vx_" + animal.
constexpr size_t kItemPrefixLength = 3;

}  // namespace

HcL1Map::HcL1Map(const std::string& name, cGameObject* parent) : cHardcodeObject(name, parent) {
    m_clickSound.SetByName("click");
    m_putSound.SetByName("plastic_put");
    m_takeSound.SetByName("take_wood");
}

HcL1Map::~HcL1Map() {
    // The tracks point at figures of the tree; none may play on.
    for (sFigure& figure : m_figures)
        figure.track.m_object = nullptr;
}

int HcL1Map::AnimalNumber(const std::string& animal) {
    for (int i = 0; i < kAnimalCount; ++i) {
        if (animal == kAnimals[i])
            return i;
    }
    return -1;
}

// Null for -1, for a number out of range and for a figure the scene lacks, so a non-null answer
// also means that m_figures may be indexed with the number.
cGameObject* HcL1Map::GetFigure(int figure) const {
    return figure >= 0 && figure < static_cast<int>(m_figures.size())
               ? m_figures[static_cast<size_t>(figure)].object
               : nullptr;
}

void HcL1Map::PlayWrongClick() {
    if (m_location)
        m_location->GetLogic().PlayWrongClickReaction();
}

void HcL1Map::Bind() {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    m_tray = root->GetNode().FindDescendant("figures_place");
    m_back = root->GetNode().FindDescendant("back");
    m_figures.clear();
    // Fresh entries have their shown flag unset, so the first PlaceFigure after binding makes a
    // figure visible.
    m_figures.resize(kAnimalCount);
    m_figureNumbers.clear();
    for (int i = 0; i < kAnimalCount; ++i) {
        cGameObject* object = root->GetNode().FindDescendant(kAnimals[i]);
        // A figure missing from the scene is recorded as -1, which makes UseItem refuse its item
        // before it leaves the inventory.
        m_figureNumbers[kAnimals[i]] = object ? i : -1;
        if (!object)
            continue;
        sFigure& figure = m_figures[static_cast<size_t>(i)];
        figure.object = object;
        figure.light = object->GetNode().FindDescendant("light");
        if (figure.light)
            figure.light->GetProperties().SetVisible(false);
        figure.track.m_object = object;
        figure.track.m_colourMode = 1;
    }
    m_places.clear();
    root->GetNode().CollectNumberedDescendants(m_places, "place_", 0);
    m_placement.assign(m_places.size(), -1);
    PlaceFigure(kStartingFigure, 0, false);
    m_bound = true;
}

void HcL1Map::OnEnter() {
    if (!m_bound) {
        // The places and figures must be collected first: LoadState takes its field count from
        // m_places and moves the bound figures.
        Bind();
        RestoreStateVariable();
    }
    m_animating = false;
    m_lastPhrase.clear();
}

void HcL1Map::OnLeave() {
    DropSelection();
}

bool HcL1Map::IsComplete() const {
    for (size_t i = 0; i < m_placement.size(); ++i) {
        if (m_placement[i] != static_cast<int>(i))
            return false;
    }
    // With no places the loop finds nothing wrong, so an unbound or empty map has to be ruled out
    // here.
    return !m_placement.empty();
}

void HcL1Map::Solve() {
    m_solved = true;
    RaiseLocationEvent(m_location, kDoneEvent);
    SaveStateVariable();
}

// Puts a figure on a place and updates m_placement, without looking after a different figure
// already there: that one loses its entry. Callers that must not displace a figure pick an empty
// place first, as UseItem does. A place out of range is ignored.
void HcL1Map::PlaceFigure(int figure, int place, bool withSound) {
    if (place < 0 || place >= static_cast<int>(m_places.size()))
        return;
    cGameObject* object = GetFigure(figure);
    if (!object) {
        // A number without a figure empties the place. LoadState relies on this: a saved -1 in the
        // first field removes the giraffe that Bind put on place 0.
        m_placement[static_cast<size_t>(place)] = -1;
        return;
    }
    sFigure& entry = m_figures[static_cast<size_t>(figure)];
    if (!entry.shown) {
        object->GetProperties().SetVisible(true);
        object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        entry.shown = true;
    }
    if (entry.light)
        entry.light->GetProperties().SetVisible(false);
    cMatrix local = object->GetTransform().GetLocalMatrix();
    const cMatrix& at = m_places[static_cast<size_t>(place)]->GetTransform().GetLocalMatrix();
    // The position alone is taken from the place; rotation and scale stay the figure's own. Local
    // coordinates are copied across, so figures and places must share one parent space.
    local.m[12] = at.m[12];
    local.m[13] = at.m[13];
    local.m[14] = kFigureDepth;
    object->GetTransform().SetLocalMatrix(local);
    // A figure stands on one place only (a damaged save may name it twice).
    std::replace(m_placement.begin(), m_placement.end(), figure, -1);
    m_placement[static_cast<size_t>(place)] = figure;
    if (withSound)
        PlayPuzzleSound(m_putSound);
    if (CanSolve())
        Solve();
}

void HcL1Map::SelectFigure(int figure) {
    if (m_selectedFigure >= 0 && m_selectedFigure != figure) {
        if (cGameObject* light = m_figures[static_cast<size_t>(m_selectedFigure)].light)
            light->GetProperties().SetVisible(false);
    }
    if (m_selectedFigure < 0 && GetFigure(figure))
        PlayPuzzleSound(m_clickSound);
    m_selectedFigure = figure;
    if (GetFigure(figure)) {
        if (cGameObject* light = m_figures[static_cast<size_t>(figure)].light) {
            light->GetProperties().SetVisible(true);
            light->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
}

void HcL1Map::DropSelection() {
    if (m_selectedFigure < 0)
        return;
    const int figure = m_selectedFigure;
    int place = m_selectedPlace;
    // The remembered place is used only if it still holds the figure. Otherwise the first place
    // that is empty or already holds it is taken; if there is none, place stays -1 and PlaceFigure
    // does nothing.
    if (place < 0 || place >= static_cast<int>(m_placement.size()) ||
        m_placement[static_cast<size_t>(place)] != figure) {
        place = -1;
        for (size_t i = 0; i < m_placement.size() && place < 0; ++i) {
            if (m_placement[i] < 0 || m_placement[i] == figure)
                place = static_cast<int>(i);
        }
    }
    m_selectedFigure = -1;
    PlaceFigure(figure, place, true);
}

// Fades the figure out where it stands, moves it while its alpha is 0 and fades it in at the
// target. The two middle keys lie 0.0001 apart, so that the jump is not seen as a slide.
void HcL1Map::AnimateFigure(int figure, const cMatrix& from, const cMatrix& to) {
    cAnimationTrack& track = m_figures[static_cast<size_t>(figure)].track;
    track.Clear();
    track.m_keys.emplace_back(0.0f, from, cColor(1.0f, 1.0f, 1.0f, 1.0f));
    track.m_keys.emplace_back(kSwapTime / 2.0f, from, cColor(1.0f, 1.0f, 1.0f, 0.0f));
    track.m_keys.emplace_back(kSwapTime / 2.0f + 0.0001f, to, cColor(1.0f, 1.0f, 1.0f, 0.0f));
    track.m_keys.emplace_back(kSwapTime, to, cColor(1.0f, 1.0f, 1.0f, 1.0f));
    track.m_playing = true;
    track.Update(0.0f);
}

void HcL1Map::SwapFigures(int placeA, int placeB) {
    // Putting the selected figure down first switches its light off. When both places are the
    // same, nothing more happens, so a second click on a selected figure simply deselects it.
    DropSelection();
    const int places = static_cast<int>(m_placement.size());
    if (placeA < 0 || placeB < 0 || placeA >= places || placeB >= places || placeA == placeB)
        return;
    const int figureA = m_placement[static_cast<size_t>(placeA)];
    const int figureB = m_placement[static_cast<size_t>(placeB)];
    if (!GetFigure(figureA))
        return;
    // Each place's whole transform at the depth the figures stand at.
    const float depth = GetFigure(figureA)->GetTransform().GetLocalMatrix().m[14];
    cMatrix atA = m_places[static_cast<size_t>(placeA)]->GetTransform().GetLocalMatrix();
    cMatrix atB = m_places[static_cast<size_t>(placeB)]->GetTransform().GetLocalMatrix();
    atA.m[14] = depth;
    atB.m[14] = depth;
    AnimateFigure(figureA, atA, atB);
    if (GetFigure(figureB))
        AnimateFigure(figureB, atB, atA);
    // The placement changes at once, ahead of the picture. With figure 2 on place 0 and place 3
    // empty, place 0 becomes -1 and place 3 becomes 2, so an exchange with an empty place is a
    // plain move. The win test waits for Update, and m_animating keeps clicks out until then.
    std::swap(m_placement[static_cast<size_t>(placeA)], m_placement[static_cast<size_t>(placeB)]);
    m_animating = true;
}

int HcL1Map::FirstEmptyPlace() const {
    const auto empty = std::find(m_placement.begin(), m_placement.end(), -1);
    return empty == m_placement.end() ? -1 : static_cast<int>(empty - m_placement.begin());
}

int HcL1Map::PlaceUnderMouse() const {
    for (size_t i = 0; i < m_places.size(); ++i) {
        if (m_places[i]->HitTestOwnModel())
            return static_cast<int>(i);
    }
    return -1;
}

void HcL1Map::SayPhraseOnce(const std::string& textId) {
    // The same remark again while she still says it: she need not repeat it.
    if (GetRole<cDialogRole>().IsHeroineSpeaking() && textId == m_lastPhrase)
        return;
    GetRole<cScreenFlowRole>().SayHeroinePhrase(kPhraseGroup, textId);
    m_lastPhrase = textId;
}

void HcL1Map::UseItem(const std::string& item, int place) {
    // "vx_panda" becomes "panda"; a name of three characters or fewer is looked up whole.
    const std::string animal = item.size() > kItemPrefixLength ? item.substr(kItemPrefixLength) : item;
    const auto found = m_figureNumbers.find(animal);
    if (found == m_figureNumbers.end() || found->second < 0) {
        PlayWrongClick();
        return;
    }
    // An occupied place, or -1 from a click on the tray, sends the figure to the lowest-numbered
    // empty place instead.
    int target = place;
    if (target < 0 || m_placement[static_cast<size_t>(target)] >= 0)
        target = FirstEmptyPlace();
    if (target < 0) {
        // Every place is taken: the figure stays in the inventory rather
        // than push one off the map.
        LOG_WARNING("animal map %s: no empty place for %s; the item stays", GetName().c_str(), item.c_str());
        PlayWrongClick();
        return;
    }
    // The item is removed only after every refusal above, so a rejected item is never lost.
    GetRole<cInventoryRole>().RemoveItem(item, 1);
    PlaceFigure(found->second, target, true);
    SaveStateVariable();
}

void HcL1Map::HandleMouse() {
    if (m_solved || m_animating || !LeftButtonWentDown())
        return;
    cInventoryRole& inventory = GetRole<cInventoryRole>();
    // A copy of the name, because the selection is reset below before UseItem needs it.
    const std::string item = inventory.GetSelectedName();
    const int place = PlaceUnderMouse();
    if (place >= 0) {
        if (!item.empty()) {
            inventory.ResetSelection();
            UseItem(item, place);
        } else if (m_selectedFigure < 0 && m_placement[static_cast<size_t>(place)] < 0) {
            SayPhraseOnce("figure_place");
            PlayPuzzleSound(m_takeSound);
        } else if (m_selectedFigure < 0) {
            // SwapFigures later takes this as its first place, so it has to be set together with
            // the selected figure.
            m_selectedPlace = place;
            SelectFigure(m_placement[static_cast<size_t>(place)]);
        } else {
            SwapFigures(m_selectedPlace, place);
            m_selectedFigure = -1;
        }
    } else if (m_tray && m_tray->HitTestOwnModel()) {
        PlayPuzzleSound(m_takeSound);
        if (!item.empty())
            UseItem(item, -1);
        else
            SayPhraseOnce("map");
    } else if (!item.empty()) {
        PlayWrongClick();
    }
    if (!item.empty())
        inventory.ResetSelection();
}

void HcL1Map::Update(float dt) {
    cHardcodeObject::Update(dt);
    if (m_solved)
        return;
    bool playing = false;
    for (sFigure& figure : m_figures) {
        if (figure.track.IsPlaying()) {
            figure.track.Update(dt);
            // Asked again after the update, since that step may have ended the track; the win test
            // then runs in the same frame.
            playing = playing || figure.track.IsPlaying();
        }
    }
    if (m_animating && !playing) {
        m_animating = false;
        if (CanSolve())
            Solve();
    }
}

bool HcL1Map::IsMouseOver() {
    if (m_solved)
        return false;
    // A selected figure claims the mouse everywhere, not just over the map's background.
    if (m_selectedFigure >= 0)
        return true;
    return m_back && m_back->HitTestOwnModel();
}

void HcL1Map::GetCursorName(std::string& cursor) {
    if (m_solved || GetRole<cInventoryRole>().HasSelectedItem())
        return;
    if ((m_tray && m_tray->HitTestOwnModel()) || PlaceUnderMouse() >= 0)
        GetFingerCursor(cursor);
}

bool HcL1Map::ShowHint() {
    if (m_solved)
        return false;
    // While a place is empty, the hint is for the first animal in table order whose item is in the
    // inventory, shown at the first empty place even if that is not its goal. Without such an item
    // there is no hint.
    const int empty = FirstEmptyPlace();
    if (empty >= 0) {
        for (const char* animal : kAnimals) {
            const std::string item = std::string("vx_") + animal;
            if (!GetRole<cInventoryRole>().HasItem(item, 1))
                continue;
            GetRole<cHintRole>().ShowHintOn(smSpot, GetPictureCentre(m_places[static_cast<size_t>(empty)]),
                                            item);
            return true;
        }
        return false;
    }
    // On a full map the first wrong place decides. With 2 1 0 3 4, place 0 is wrong, so the hint
    // moves figure 0, the eagle, to place 0.
    for (size_t i = 0; i < m_placement.size(); ++i) {
        if (m_placement[i] == static_cast<int>(i))
            continue;
        cGameObject* figure = GetFigure(static_cast<int>(i));
        if (!figure)
            return false;
        ShowMoveHint(figure, m_places[i], 0.5f);
        return true;
    }
    return false;
}

void HcL1Map::SaveState(std::string& out) {
    if (m_solved || CanSolve()) {
        out = "v";
        return;
    }
    // Figure numbers in place order, separated by blanks: with five places and just the giraffe on
    // the first, "2 -1 -1 -1 -1".
    out.clear();
    for (int figure : m_placement) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(figure);
    }
}

void HcL1Map::LoadState(const std::string& text) {
    if (text == "v") {
        // The flag is set directly rather than through Solve, so loading a solved map does not
        // raise the done event again.
        m_solved = true;
        return;
    }
    const sSavedFields saved = ReadSavedList("animal map " + GetName(), text, m_places.size(), ' ');
    // Fields are applied in order, so if a figure is named twice the later place keeps it and the
    // earlier one becomes empty.
    for (size_t i = 0; i < saved.fields.size(); ++i)
        PlaceFigure(StringToInt(saved.fields[i]), static_cast<int>(i), false);
}
