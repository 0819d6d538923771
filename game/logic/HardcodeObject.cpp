#include "game/logic/HardcodeObject.h"

#include "core/MathUtils.h"
#include "core/NumberText.h"
#include "game/logic/DelayManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/state/LocationRecord.h"
#include "engine/scene/ObjectAnimation.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

const char* const kProgressAnimation = "progress";
// The working part vanishes almost at once, yet through the delay manager,
// so that its hidden state is recorded in the location.
constexpr float kWorkingPartFadeTime = 0.01f;

// The working part's click handler. The part may outlive the puzzle (it is
// an object of the location, not owned by the puzzle), so the puzzle cuts
// the handler off as it is destroyed.
class cWorkingPartDelegate : public cDelegate {
public:
    explicit cWorkingPartDelegate(cHardcodeObject* puzzle) : m_puzzle(puzzle) {}

    const void* GetTarget() const override { return m_puzzle; }
    const std::type_info& GetKind() const override { return typeid(cWorkingPartDelegate); }
    bool Invoke(cGameObject* object) override {
        return m_puzzle ? m_puzzle->OnWorkingPartClick(object) : false;
    }
    bool IsSameOperation(const cDelegate& /*other*/) const override { return true; }
    void Disconnect() { m_puzzle = nullptr; }

private:
    cHardcodeObject* m_puzzle;
};

char PhaseWord(eWorkingPhase phase) {
    switch (phase) {
    case eWorkingPhase::Idle:
        return 'i';
    case eWorkingPhase::Progress:
        return 'p';
    case eWorkingPhase::Ended:
        return 'e';
    case eWorkingPhase::Closed:
        return 'c';
    }
    return 'i';
}

void ShowAndEnable(cGameObject* object, bool visible, bool enabled) {
    object->GetProperties().SetVisible(visible);
    object->GetProperties().SetEnabled(enabled);
}

}  // namespace

cHardcodeObject::cHardcodeObject(const std::string& name, cGameObject* parent)
    : cGeometryObject(name, parent), m_workingPartClick(new cWorkingPartDelegate(this)) {
    m_location = FindLocationForm(parent);
    if (m_location) {
        m_logic = &m_location->GetLogic();
        m_logic->AddPuzzle(this);
    }
    GetProperties().SetByName("click_enable", "true");
}

cHardcodeObject::~cHardcodeObject() {
    static_cast<cWorkingPartDelegate*>(m_workingPartClick.Get())->Disconnect();
    if (m_logic)
        m_logic->RemovePuzzle(this);
}

void cHardcodeObject::ForgetLocation() {
    m_logic = nullptr;
    m_location = nullptr;
}

void cHardcodeObject::Update(float dt) {
    cGeometryObject::Update(dt);
    if (!m_workingPart)
        return;
    switch (m_phase) {
    case eWorkingPhase::Idle:
        m_workingPart->GetProperties().SetVisible(true);
        SetAnimation(m_workingPart, kProgressAnimation);
        m_phase = eWorkingPhase::Progress;
        break;
    case eWorkingPhase::Progress:
        if (!IsAnimationPlaying(m_workingPart, kProgressAnimation)) {
            m_workingPart->GetProperties().SetEnabled(true);
            m_phase = eWorkingPhase::Ended;
        }
        break;
    case eWorkingPhase::Ended:
    case eWorkingPhase::Closed:
        break;
    }
}

bool cHardcodeObject::IsMouseOver() {
    return HitTestOwnModel();
}

void cHardcodeObject::SetWorkingPart(cGameObject* part) {
    m_workingPart = part;
    if (!part)
        return;
    part->SetEventHandler("on_click", m_workingPartClick);
    ApplyPhase();
}

bool cHardcodeObject::OnWorkingPartClick(cGameObject* clicked) {
    // A click with an item on the cursor is the item's use, not a skip.
    if (GetRole<cInventoryRole>().HasSelectedItem())
        return false;
    if (!m_workingPart || clicked != m_workingPart || m_phase != eWorkingPhase::Ended)
        return false;
    m_phase = eWorkingPhase::Closed;
    FadeOutWorkingPart();
    OnClosed();
    return true;
}

void cHardcodeObject::CloseWorkingPart() {
    if (m_workingPart)
        FadeOutWorkingPart();
    m_phase = eWorkingPhase::Closed;
}

void cHardcodeObject::FadeOutWorkingPart() {
    if (m_location) {
        m_location->GetDelayManager().Fade(m_workingPart, false, false, kWorkingPartFadeTime);
        return;
    }
    // Without a location there is nothing to record the fade in.
    m_workingPart->GetProperties().SetVisible(false);
}

void cHardcodeObject::ApplyPhase() {
    if (!m_workingPart)
        return;
    switch (m_phase) {
    case eWorkingPhase::Idle:
        ShowAndEnable(m_workingPart, false, false);
        break;
    case eWorkingPhase::Progress:
        ShowAndEnable(m_workingPart, true, false);
        SetAnimation(m_workingPart, kProgressAnimation);
        SetObjectAnimationProgress(m_workingPart, kProgressAnimation, m_progress);
        break;
    case eWorkingPhase::Ended:
        ShowAndEnable(m_workingPart, true, true);
        SetAnimation(m_workingPart, kProgressAnimation);
        FinishObjectAnimation(m_workingPart, kProgressAnimation);
        PauseObjectAnimation(m_workingPart, kProgressAnimation);
        break;
    case eWorkingPhase::Closed:
        m_workingPart->GetProperties().SetVisible(false);
        break;
    }
}

std::string cHardcodeObject::GetStateVariableName() const {
    return std::string("__") + GetTypeName() + "_state";
}

std::string cHardcodeObject::StateText() {
    std::string text(1, PhaseWord(m_phase));
    if (m_phase == eWorkingPhase::Progress)
        text += FloatToString(m_workingPart ? GetObjectAnimationProgress(m_workingPart, kProgressAnimation)
                                            : 0.0f);
    text += '\t';
    std::string own;
    SaveState(own);
    text += own;
    return text;
}

void cHardcodeObject::SaveStateVariable() {
    std::string text = StateText();
    // What the puzzle could not take of its saved text belongs to the
    // player (a later build's model may have the parts again): it goes only
    // once the puzzle has moved on from where that text left it.
    if (!m_keptAs.empty() && text == m_keptAs)
        return;
    m_keptAs.clear();
    GetLocationVariable(GetStateVariableName()) = std::move(text);
}

void cHardcodeObject::RestoreStateVariable() {
    // Read without creating: a puzzle that never saved leaves no variable.
    std::string text;
    if (LocationFormProfile* record = m_location ? m_location->GetRecord() : nullptr)
        text = record->PeekVariable(GetStateVariableName());

    const size_t tab = text.find('\t');
    if (tab == std::string::npos) {
        LoadState(text);
        KeepSavedUnlessTakenWhole(text);
        return;
    }
    const std::string word = text.substr(0, tab);
    if (!word.empty()) {
        switch (word[0]) {
        case 'i':
            m_phase = eWorkingPhase::Idle;
            break;
        case 'p':
            m_phase = eWorkingPhase::Progress;
            // A damaged save must not put the animation outside its length.
            if (word.size() > 1)
                m_progress = std::clamp(ReadLeadingFloat(std::string_view(word).substr(1)), 0.0f, 1.0f);
            break;
        case 'e':
            m_phase = eWorkingPhase::Ended;
            break;
        case 'c':
            m_phase = eWorkingPhase::Closed;
            break;
        default:
            break;
        }
    }
    ApplyPhase();
    LoadState(text.substr(tab + 1));
    KeepSavedUnlessTakenWhole(text);
}

void cHardcodeObject::KeepSavedUnlessTakenWhole(const std::string& saved) {
    std::string readAs = StateText();
    m_keptAs = !saved.empty() && readAs != saved ? std::move(readAs) : std::string();
}

std::string& cHardcodeObject::GetLocationVariable(const std::string& name) {
    if (m_location) {
        if (LocationFormProfile* record = m_location->GetRecord())
            return record->m_variables[name];
    }
    // Emptied on every call, so what one caller wrote never reaches another.
    static std::string scratch;
    scratch.clear();
    return scratch;
}

bool cHardcodeObject::IsClickEnabled() {
    return ::IsClickEnabled(this);
}
