#include "engine/widgets/EditBox.h"

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/StringIdRegistry.h"
#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/widgets/WidgetSound.h"
#include "engine/text/FontResource.h"
#include "engine/text/TextRenderer.h"
#include "platform/input/KeyCodes.h"

#include <algorithm>

namespace {

constexpr int kCodeV = InputCode(kInputKeyboard, cEditBox::kKeyV);

int OnChangeId() {
    return StringId("on_change");
}

int OnEnterId() {
    return StringId("on_enter");
}

int AlignmentX(int alignment) {
    return alignment & (kTextAlignRight | kTextAlignCentre);
}

}  // namespace

cEditBox::cEditBox(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_text);
    cPropertyTable& properties = GetProperties();
    // Only these three reach the visual: "text" is the box's own value.
    properties.BindStringCallbacks<cAnimatedTextVisual>("alignment", &m_text, nullptr,
                                                        &cAnimatedTextVisual::SetAlignment);
    properties.BindStringCallbacks<cAnimatedTextVisual>("text_id", &m_text, nullptr,
                                                        &cAnimatedTextVisual::SetTextId);
    properties.BindIntCallbacks<cAnimatedTextVisual>("font_id", &m_text, nullptr,
                                                     &cAnimatedTextVisual::SetFont);
    properties.BindStringCallbacks("text", this, &cEditBox::GetTextUtf8, &cEditBox::SetTextUtf8);
    properties.BindInt("max_length", &m_maxLength);
    properties.BindBool("allow_any_char", &m_allowAnyChar);
    properties.BindBool("allow_paste", &m_allowPaste);
    properties.BindStringCallbacks("sound", this, &cEditBox::GetSoundName, &cEditBox::SetSoundName);
}

cEditBox::~cEditBox() {
    // The visual goes before the base destructor runs: the object must not
    // reach it from there.
    SetVisual(nullptr);
}

// ---- attributes ---------------------------------------------------------------------

void cEditBox::SetText(const std::u16string& text) {
    m_value = text;
    RefreshDisplay();
    FireEventId(OnChangeId());
}

void cEditBox::SetTextUtf8(const std::string& text) {
    SetText(Utf8ToWideString(text));
}

void cEditBox::GetTextUtf8(std::string& out) const {
    out = WideToUtf8String(m_value);
}

void cEditBox::SetSoundName(const std::string& name) {
    m_soundName = name;
    m_sound.SetByName(name);
}

void cEditBox::GetSoundName(std::string& out) const {
    out = m_soundName;
}

void cEditBox::PlayInputSound() {
    PlayWidgetSound(m_sound);
}

// ---- display ------------------------------------------------------------------------

void cEditBox::OnLoaded() {
    m_home = GetTransform().GetLocalMatrix();
    m_caretWidth = 0.0f;
    cFontResource* font = m_text.GetTextMesh()->GetFont();
    if (font && AlignmentX(m_text.GetAlignment()) != 0) {
        cTextMesh caret;
        caret.SetFont(font);
        GetTextRenderer()->BuildText(sIntRect{}, caret, u"_", 0);
        m_caretWidth = caret.GetBounds().GetSize().x;
    }
    RefreshDisplay();
}

void cEditBox::RefreshDisplay() {
    std::u16string shown = ReorderRightToLeft(m_value);
    // Before OnLoaded there is no home to return to: the box keeps the
    // matrix its maker gave it and the caret takes no room.
    if (m_caretWidth >= 0.0f) {
        cMatrix matrix = m_home;
        if (m_caretVisible)
            matrix.m[12] += m_caretWidth * 0.5f * matrix.m[0];
        GetTransform().SetLocalMatrix(matrix);
    }
    if (m_caretVisible)
        shown += u'_';
    m_text.SetText(shown);
}

void cEditBox::Render() {
    // Shown, the caret widens the text by its width and the box moved right
    // by half of it; a right-aligned text without it must move left by that
    // half to stand where it stood, a centred one already does.
    const bool shift =
        !m_caretVisible && m_caretWidth > 0.0f && AlignmentX(m_text.GetAlignment()) == kTextAlignRight;
    if (!shift) {
        cGameObject::Render();
        return;
    }
    const float saved = m_text.GetOffsetX();
    m_text.SetOffsetX(saved - m_caretWidth * 0.5f);
    cGameObject::Render();
    m_text.SetOffsetX(saved);
}

void cEditBox::Update(float dt) {
    cGameObject::Update(dt);
    m_caretTimer -= dt;
    m_repeatTimer -= dt;
    if (m_caretTimer < 0.0f) {
        m_caretTimer = kCaretBlink;
        m_caretVisible = !m_caretVisible;
        RefreshDisplay();
    }
}

// ---- input --------------------------------------------------------------------------

bool cEditBox::HandleInput() {
    if (!cInput::IsCreated())
        return false;
    const cInput* input = cInput::Instance();

    // What the frame typed, in the order it was typed. Enter pressed in an
    // earlier frame and still held types nothing; pressed in this one it
    // ends the frame's typing after what came before it.
    const std::vector<sTypedItem>& typed = input->GetTypedItems();
    const bool enterInFrame = std::any_of(typed.begin(), typed.end(), [](const sTypedItem& item) {
        return item.key == kDikEnter || item.key == kDikNumpadEnter;
    });
    const bool enterHeld =
        !enterInFrame && (input->IsKeyHeld(kDikEnter) || input->IsKeyHeld(kDikNumpadEnter));
    for (const sTypedItem& item : typed) {
        switch (item.key) {
        case 0:
            if (!enterHeld)
                TakeCharacters(item.text);
            break;
        case kDikBackspace:
            DeleteLast();
            break;
        case kDikEnter:
        case kDikNumpadEnter:
            FireEventId(OnEnterId());
            return false;
        default:
            // Delete and the arrows: the caret always stands at the end of
            // the text, with nothing after it and nowhere to move.
            break;
        }
    }

    if (m_allowPaste && input->IsDown(kInputCodeCtrl) && input->WentDown(kCodeV)) {
        // No application, no window: nothing to paste from.
        std::u16string pasted;
        if (cWin32Application::IsCreated())
            GetApplication()->GetClipboardText(pasted);
        if (!pasted.empty())
            TakeCharacters(pasted);
        return false;
    }
    // A frame that typed keeps its held keys from repeating.
    if (!typed.empty())
        return false;
    // A held Backspace repeats and drops what held keys repeat; the
    // platform's own repeats of it are no new presses. Its state is the key
    // as held now: the frames' key states lag behind quick taps, which the
    // typed items have already taken.
    if (input->IsKeyHeld(kDikBackspace)) {
        if (m_repeatTimer < 0.0f)
            DeleteLast();
        return false;
    }
    if (enterHeld)
        return false;
    std::u16string characters;
    input->GetTypedText(characters);
    if (characters.empty()) {
        m_repeatTimer = 0.0f;
        return false;
    }
    // Held keys repeat only when the timer has run out.
    if (m_repeatTimer <= 0.0f)
        TakeCharacters(characters);
    return false;
}

void cEditBox::DeleteLast() {
    if (m_value.empty())
        return;
    PlayInputSound();
    m_value.pop_back();
    RefreshDisplay();
    m_repeatTimer = kRepeatDelay;
    FireEventId(OnChangeId());
}

void cEditBox::TakeCharacters(const std::u16string& characters) {
    const cFontResource* font = m_text.GetTextMesh()->GetFont();
    bool appended = false;
    for (char16_t c : characters) {
        if (!font || !font->HasGlyph(c) || (c == u'_' && !m_allowAnyChar))
            continue;
        m_value += c;
        appended = true;
    }
    const size_t limit = static_cast<size_t>(std::max(m_maxLength, 0));
    if (m_value.size() > limit)
        m_value.resize(limit);
    if (appended)
        PlayInputSound();
    RefreshDisplay();
    m_repeatTimer = kRepeatDelay;
    FireEventId(OnChangeId());
}
