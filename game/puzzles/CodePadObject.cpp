/*
 * Runs a button lock in a location: clicks become characters in m_entered, these are judged
 * against m_code, and a match raises the pad's event. OnEnter binds the buttons once through the
 * concrete type's BindButtons and only then restores the saved entry, because LoadState needs the
 * buttons to size and show it. HandleMouse judges sequence presses itself, while for a toggle pad
 * it only starts m_checkDelay and Update does the comparing; both ways end in Solve. Whether a
 * button is down has no field of its own: it is read back from which of its pictures is visible.
 */
#include "game/puzzles/CodePadObject.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/FormQueries.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SavedFields.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>

namespace {

constexpr int kDefaultButtonCount = 9;
// No pad has more buttons than this; a larger count in the data is cut.
constexpr int kMostButtons = 64;

bool IsShownObject(cGameObject* object) {
    return object && object->GetProperties().IsVisible();
}

}  // namespace

cCodePadObject::cCodePadObject(const std::string& name, cGameObject* parent)
    : cHardcodeObject(name, parent) {}

cCodePadObject::~cCodePadObject() = default;

cGameObject* cCodePadObject::LocationRoot() {
    return PuzzleSearchRoot(this, m_location);
}

void cCodePadObject::AddButton(int n, cGameObject* searchRoot) {
    Button button;
    if (searchRoot) {
        const std::string number = std::to_string(n);
        button.normal = searchRoot->GetNode().FindDescendant("button" + number);
        button.pressed = searchRoot->GetNode().FindDescendant("button_pressed" + number);
        button.area = searchRoot->GetNode().FindDescendant("c_button" + number);
    }
    // Added even when nothing was found, so that index i keeps standing for button i + 1 and for
    // the character m_firstCharacter + i.
    m_buttons.push_back(button);
}

void cCodePadObject::GetCode(std::string& out) {
    out = GetProperties().GetByName("code");
}

bool cCodePadObject::IsCodeTypeable(const std::string& code) const {
    if (code.empty()) {
        LOG_ERROR("code pad %s: no code", GetName().c_str());
        return false;
    }
    for (char c : code) {
        // The distance from the first character is the button's index: with '1' first, '3' gives
        // 2, which is "button3". A character below the first gives a negative index and fails the
        // range check.
        const int index = c - m_firstCharacter;
        if (!IsValidIndex(index) || (!m_buttons[index].normal && !m_buttons[index].pressed)) {
            LOG_ERROR("code pad %s: no button types '%c' of its code; the pad cannot be opened",
                      GetName().c_str(), c);
            return false;
        }
    }
    return true;
}

// A pressed picture showing or a normal one hidden means down, so a button that has only one of
// the two still answers. With neither it counts as up.
bool cCodePadObject::IsButtonDown(int index) const {
    if (!IsValidIndex(index))
        return false;
    const Button& button = m_buttons[index];
    return (button.pressed && button.pressed->GetProperties().IsVisible()) ||
           (button.normal && !button.normal->GetProperties().IsVisible());
}

void cCodePadObject::ShowButton(int index, bool down) {
    if (!IsValidIndex(index))
        return;
    const Button& button = m_buttons[index];
    if (button.normal)
        button.normal->GetProperties().SetVisible(!down);
    if (button.pressed)
        button.pressed->GetProperties().SetVisible(down);
}

void cCodePadObject::ReleaseAll() {
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
        ShowButton(i, false);
}

void cCodePadObject::StartOver() {
    ReleaseAll();
    m_entered.clear();
    m_enteredCount = 0;
}

void cCodePadObject::PlayPressSound() {
    if (m_sound)
        GetSoundPlayer()->PlaySound(m_sound, false, 0.0f, 1.0f);
}

// A bound area decides alone. Without one, the bounds of whichever picture is showing are tested,
// since the two trade places as the button goes down.
bool cCodePadObject::IsButtonUnderMouse(const Button& button) {
    if (button.area)
        return button.area->HitTestOwnModel();
    if (IsShownObject(button.normal))
        return IsPointerOverBounds(button.normal);
    return IsShownObject(button.pressed) && IsPointerOverBounds(button.pressed);
}

int cCodePadObject::ButtonUnderMouse() {
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        if (IsButtonUnderMouse(m_buttons[i]))
            return i;
    }
    return -1;
}

// With a hit area the pad is also hovered between its buttons; without one only a button counts.
// While no code is loaded the pad is not hovered.
bool cCodePadObject::IsMouseOver() {
    bool over = false;
    if (!m_code.empty())
        over = m_hitArea ? m_hitArea->HitTestOwnModel() : ButtonUnderMouse() >= 0;
    // Leaving the pad cancels an unfinished press.
    if (!over && m_heldButton >= 0) {
        // A held press has not been added to m_entered yet, so lifting the picture undoes it
        // completely.
        ShowButton(m_heldButton, false);
        m_heldButton = -1;
    }
    return over;
}

void cCodePadObject::GetCursorName(std::string& cursor) {
    if (!m_code.empty() && !m_solved && ButtonUnderMouse() >= 0)
        GetFingerCursor(cursor);
}

void cCodePadObject::HandleMouse() {
    // Clicks are dropped while a toggle check is pending, so the mouse cannot change the set that
    // Update is about to compare.
    if (m_solved || m_checkDelay > 0.0f || m_code.empty() || !m_typeable)
        return;
    if (LeftButtonWentDown() && m_heldButton < 0) {
        const int index = ButtonUnderMouse();
        if (index < 0)
            return;
        const char ch = static_cast<char>(m_firstCharacter + index);
        if (!IsButtonDown(index)) {
            ShowButton(index, true);
            PlayPressSound();
            if (m_toggleMode) {
                ++m_enteredCount;
                m_entered += ch;
                // The comparing is left to Update after the wait, so the last button is seen down
                // before a wrong set is released.
                if (m_entered.size() == m_code.size())
                    m_checkDelay = kCheckDelay;
            } else {
                // In sequence mode nothing is entered until the mouse button comes up, which lets
                // IsMouseOver and Update still cancel the press.
                m_heldButton = index;
            }
        } else if (m_toggleMode) {
            ShowButton(index, false);
            PlayPressSound();
            // A button the scene itself shows as pressed can be unlatched without ever having been
            // entered. The count therefore stops at 0, and the character is looked for before it
            // is erased.
            m_enteredCount = std::max(0, m_enteredCount - 1);
            const size_t at = m_entered.find(ch);
            if (at != std::string::npos)
                m_entered.erase(at, 1);
            SaveStateVariable();
        }
        return;
    }
    if (LeftButtonWentUp() && m_heldButton >= 0) {
        const char ch = static_cast<char>(m_firstCharacter + m_heldButton);
        m_entered += ch;
        // The count comes from saves too: a position past the code is no match.
        const bool next = m_enteredCount >= 0 && m_enteredCount < static_cast<int>(m_code.size()) &&
                          ch == m_code[static_cast<size_t>(m_enteredCount)];
        m_heldButton = -1;
        // With the code "314", '3' is accepted and its button stays down; a '4' after it is
        // compared with '1', fails, and StartOver puts the count back to 0.
        if (next) {
            ++m_enteredCount;
            if (m_enteredCount == static_cast<int>(m_code.size())) {
                Solve();
                // Solve has already saved, so the save below is skipped.
                return;
            }
        } else {
            StartOver();
        }
        SaveStateVariable();
    }
}

void cCodePadObject::Solve() {
    // OnSolved runs while IsSolved() still answers false. The save has to follow the flag, or
    // SaveState would write the characters instead of "v".
    OnSolved();
    m_solved = true;
    SaveStateVariable();
}

void cCodePadObject::Update(float dt) {
    // LoadState empties m_code for a fresh or solved pad, and this reads it again on the next
    // update.
    if (m_code.empty())
        GetCode(m_code);
    if (m_checkDelay > 0.0f) {
        m_checkDelay -= dt;
        if (m_checkDelay <= 0.0f) {
            m_checkDelay = 0.0f;
            // The lengths are compared again because LoadState can replace the entry during the
            // wait without stopping the timer.
            if (m_entered.size() == m_code.size()) {
                std::string entered = m_entered;
                std::string code = m_code;
                // Order does not matter in toggle mode, so sorted copies are compared: "431"
                // against the code "314" gives "134" on both sides. m_entered itself keeps its
                // order for the save.
                std::sort(entered.begin(), entered.end());
                std::sort(code.begin(), code.end());
                if (entered == code) {
                    Solve();
                } else {
                    StartOver();
                }
            }
        }
    }
    // A press still held when the screen flow blocks the logic is dropped, so its later release
    // enters nothing.
    if (m_heldButton >= 0 && HasRole<cScreenFlowRole>() && GetRole<cScreenFlowRole>().IsLogicBlocked()) {
        ShowButton(m_heldButton, false);
        m_heldButton = -1;
    }
    cHardcodeObject::Update(dt);
}

bool cCodePadObject::ShowHint() {
    if (m_solved || m_code.empty() || m_enteredCount < 0 || m_enteredCount >= static_cast<int>(m_code.size()))
        return false;
    // The count entered so far is also the position of the next code character. With "314", '1'
    // first and one character entered, this gives index 0, the first button.
    const int index = m_code[static_cast<size_t>(m_enteredCount)] - m_firstCharacter;
    if (!IsValidIndex(index))
        return false;
    const Button& button = m_buttons[index];
    cGameObject* target = button.normal ? button.normal : button.pressed;
    const cVector3 at = target ? GetPictureCentre(target) : cVector3(0.0f, 0.0f, 0.0f);
    return GetRole<cHintRole>().ShowHintOn(smSpot, at, std::string());
}

void cCodePadObject::OnEnter() {
    // Binding appends to m_buttons, so a second pass would double the buttons; later entries only
    // restore the state.
    if (!m_bound) {
        BindButtons();
        m_entered.clear();
        m_checkDelay = 0.0f;
        m_bound = true;
        if (m_code.empty())
            GetCode(m_code);
        m_typeable = IsCodeTypeable(m_code);
    }
    RestoreStateVariable();
}

// The solved flag is tested first because m_entered may still hold the full code. "-" stands for
// an empty entry, and LoadState reads it like an empty text.
void cCodePadObject::SaveState(std::string& out) {
    if (m_solved)
        out = "v";
    else if (!m_code.empty() && !m_entered.empty())
        out = m_entered;
    else
        out = "-";
}

void cCodePadObject::LoadState(const std::string& text) {
    m_heldButton = -1;
    if (text.empty() || text == "-") {
        m_solved = false;
        m_code.clear();
        StartOver();
        return;
    }
    if (text == "v") {
        m_solved = true;
        m_enteredCount = 0;
        m_code.clear();
        return;
    }
    // Old latches are lifted first, so that exactly the restored characters are shown down.
    ReleaseAll();
    m_solved = false;
    // No entry is longer than the pad has buttons: the rest of a damaged
    // save is dropped.
    m_entered =
        text.substr(0, ReadSavedCharacters("code pad " + GetName(), text, m_buttons.size()).fields.size());
    m_enteredCount = static_cast<int>(m_entered.size());
    // ShowButton ignores indices out of range, so a saved character that has no button changes no
    // picture.
    for (char c : m_entered)
        ShowButton(c - m_firstCharacter, true);
}

void cCodePadObject::BindLayout(int count, bool toggle, const std::string& hitArea,
                                const std::string& sound) {
    SetToggleMode(toggle);
    cGameObject* root = LocationRoot();
    for (int n = 1; n <= count; ++n)
        AddButton(n, root);
    if (!hitArea.empty() && root)
        SetHitArea(root->GetNode().FindDescendant(hitArea));
    if (!sound.empty())
        SetSound(sound);
}

// ---- the pads of fixed layout -----------------------------------------------

cFixedCodePad::cFixedCodePad(const std::string& name, cGameObject* parent, const sLayout& layout)
    : cCodePadObject(name, parent), m_layout(layout) {
    SetFirstCharacter('1');
}

void cFixedCodePad::BindButtons() {
    BindLayout(m_layout.buttons, m_layout.toggle, m_layout.hitArea, m_layout.sound);
}

void cFixedCodePad::OnSolved() {
    RaiseLocationEvent(m_location, m_layout.event);
}

// The scene's property wins over the type's own code. Both OnEnter and Update come here through
// the virtual call, so a reloaded code follows the same rule.
void cFixedCodePad::GetCode(std::string& out) {
    cCodePadObject::GetCode(out);
    if (out.empty())
        out = m_layout.code;
}

// ---- the pad of the data ----------------------------------------------------

void cDataCodePad::BindButtons() {
    cPropertyTable& properties = GetProperties();
    const std::string first = properties.GetByName("first");
    // Only the first letter of the property counts; the buttons after the first take the
    // characters that follow it.
    SetFirstCharacter(first.empty() ? '1' : first[0]);
    const std::string count = properties.GetByName("buttons");
    int buttons = count.empty() ? kDefaultButtonCount : StringToInt(count);
    if (buttons < 0 || buttons > kMostButtons) {
        LOG_WARNING("code pad %s: %s buttons is out of range; %d are used", GetName().c_str(), count.c_str(),
                    std::clamp(buttons, 0, kMostButtons));
        // A count of 100 becomes 64 and one of -3 becomes 0, which binds no buttons.
        buttons = std::clamp(buttons, 0, kMostButtons);
    }
    // Any mode other than "toggle", a missing one included, gives a sequence pad.
    BindLayout(buttons, properties.GetByName("mode") == "toggle", properties.GetByName("hit_area"),
               properties.GetByName("sound"));
}

void cDataCodePad::OnSolved() {
    const std::string event = GetProperties().GetByName("event");
    RaiseLocationEvent(m_location, event.empty() ? "lock_open" : event);
}
