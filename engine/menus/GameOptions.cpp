/*
 * Puts the player's settings on the controls of a form and writes each change back to the settings
 * store, which both sides share. The constructor loads the model and binds the handlers; Show then
 * copies the settings into the controls on each opening. Handlers can run because the code set a
 * control as well as because the player did, so those of the video, low quality and cursor
 * controls compare the new value with the stored one and stop when they agree. Update follows the
 * desktop's size while the window lives, and OnClose reports which volumes were touched before it
 * fires "close".
 */
#include "engine/menus/GameOptions.h"
#include "engine/menus/LinkButtons.h"

#include "core/Log.h"
#include "core/MathUtils.h"
#include "core/NumberText.h"
#include "core/TextConvert.h"
#include "core/UrlOpener.h"
#include "engine/graphics/Graphics.h"
#include "engine/profiles/ProgressTracker.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/resources/Config.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/widgets/WidgetSound.h"

#include <algorithm>
#include <cmath>

// The code compares these switches with exactly 1, so another value, such as 2, counts as off.
int OptionsHideCursorKinds = 0;
int OptionsHideFullscreen = 0;
int OptionsNoWidescreen = 0;
// Starts at 1, unlike the others: the low quality box stays hidden until the start-up sets another
// value.
int OptionsHideLowQuality = 1;

namespace {

const char* const kFullscreenPath = "window_options/fullscreen";
const char* const kWidescreenPath = "window_options/widescreen";
const char* const kLowQualityPath = "window_options/low_quality";
const char* const kSoundPath = "window_options/sound";
const char* const kMusicPath = "window_options/music";
const char* const kHardwareRadioPath = "window_options/hardware_cursor";
const char* const kSystemRadioPath = "window_options/system_cursor";
const char* const kColorRadioPath = "window_options/color_cursor";

// One step of the plus and minus buttons, in percent.
constexpr float kVolumeStep = 10.0f;

// The result of the lookup is not passed on: a key for which the store fills in nothing gives an
// empty text.
std::string ReadOption(const char* key) {
    std::string text;
    GetConfig()->GetByName(key, text);
    return text;
}

bool OptionFlag(const char* key) {
    return ParseFlagText(ReadOption(key));
}

void WriteOption(const char* key, const std::string& text) {
    GetConfig()->SetText(key, text);
}

const char* OptionFlagText(bool flag) {
    return flag ? "true" : "false";
}

// A missing control counts as unchecked, so a radio handler called without a sender selects
// nothing.
bool IsBoxChecked(cGameObject* control) {
    return control && ParseFlagText(control->GetProperties().GetByName("checked"));
}

void SetBoxChecked(cGameObject* control, bool checked) {
    if (control)
        control->GetProperties().SetByName("checked", OptionFlagText(checked));
}

// The reporting service sends when it runs; the window does not start it.
void ReportOptionsToken(int32_t token) {
    if (ReportingAPI::IsCreated())
        GetReportingAPI()->Report(token);
}

// Asked anew at each call, so the answer can change while the window is open; m_windowedPossible
// keeps the one the controls were last set for.
bool DesktopAllowsWindow() {
    // Without a graphics service the window cannot be asked; a window is
    // then taken as possible.
    return !cGraphics::IsCreated() || GetGraphics()->IsDesktopLargerThan800x600();
}

// The three pointers the cursor radios stand for.
enum class eCursorKind { Hardware, System, Colour };

// The order of the tests decides when both flags are set: the hardware flag is read first and
// wins. The system flag counts only while the hardware flag is off, and neither set means the
// coloured pointer.
eCursorKind CurrentCursorKind() {
    if (OptionFlag(cCursorSystem::kHardwareCursorKey))
        return eCursorKind::Hardware;
    if (OptionFlag(cCursorSystem::kSystemCursorKey))
        return eCursorKind::System;
    return eCursorKind::Colour;
}

// Writes the pair of settings of a kind; the cursor system switches as the
// settings change. The other flag goes off first, so the two are never set
// together.
void SelectCursorKind(eCursorKind kind) {
    // The pair with both flags set must not stop here. CurrentCursorKind calls it Hardware, so
    // choosing Hardware would otherwise return at once and leave the system flag on.
    if (CurrentCursorKind() == kind &&
        !(OptionFlag(cCursorSystem::kHardwareCursorKey) && OptionFlag(cCursorSystem::kSystemCursorKey)))
        return;
    const bool hardware = kind == eCursorKind::Hardware;
    const bool system = kind == eCursorKind::System;
    // From System to Hardware, the system flag is written "false" and then the hardware flag
    // "true"; in between neither is set, which reads as Colour. Choosing Colour runs just the two
    // "false" writes.
    if (!hardware)
        WriteOption(cCursorSystem::kHardwareCursorKey, "false");
    if (!system)
        WriteOption(cCursorSystem::kSystemCursorKey, "false");
    if (hardware)
        WriteOption(cCursorSystem::kHardwareCursorKey, "true");
    if (system)
        WriteOption(cCursorSystem::kSystemCursorKey, "true");
}

// A volume in percent as a slider's "cur" text. Rounded to the nearest
// whole percent: the slider keeps whole numbers, and a volume such as 0.7
// must come back as 70, not as the 69 that cutting 69.99999 would give.
std::string PercentText(float percent) {
    return FloatToString(std::round(percent));
}

}  // namespace

cGameOptions::cGameOptions(const std::string& modelName, cGameObject* parent)
    : cModalForm(kFormName, nullptr) {
    // The window works until it is closed, whatever its clips do.
    m_keepWorking = true;
    // A model that cannot be loaded and one without a root node both end in the error branch. The
    // constructor still runs to its end, as each control lookup below copes with a missing
    // control.
    cResourceRef<cSceneResource> model(modelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    else
        LOG_ERROR("cGameOptions: no scene model %s; the window stays empty", modelName.c_str());
    GetVisualAnimator().SetLoop("working", true);

    if (!DesktopAllowsWindow()) {
        if (cGameObject* fullscreen = GetControl(kFullscreenPath))
            fullscreen->GetProperties().SetEnabled(false);
        // The member starts as true, so only the small desktop has to be recorded. Update compares
        // against it and would otherwise set the controls again on its first call.
        m_windowedPossible = false;
    }
    m_widescreenBox = GetControl(kWidescreenPath);
    if (m_widescreenBox) {
        m_widescreenBox->SetEventHandler("on_click", MakeDelegate(this, &cGameOptions::OnWidescreen));
        // Disabled until Show knows the mode. OnWidescreen ignores a disabled box, so nothing is
        // written before that.
        m_widescreenBox->GetProperties().SetEnabled(false);
    }
    // The sliders are bound to "on_change" because their handlers must follow each new value,
    // including those that Show and StepSlider set.
    Bind(kSoundPath, &cGameOptions::OnSoundSlider, "on_change");
    Bind(kMusicPath, &cGameOptions::OnMusicSlider, "on_change");
    Bind(kFullscreenPath, &cGameOptions::OnFullscreen);
    Bind(kHardwareRadioPath, &cGameOptions::OnHardwareCursor);
    Bind(kSystemRadioPath, &cGameOptions::OnSystemCursor);
    Bind(kColorRadioPath, &cGameOptions::OnColorCursor);
    Bind("window_options/help", &cGameOptions::OnHelp);
    Bind("window_options/to_main_menu", &cGameOptions::OnBackToMainMenu);
    Bind(kLowQualityPath, &cGameOptions::OnLowQuality);
    Bind("window_options/close", &cGameOptions::OnClose);
    // The step buttons are children of their slider in the model, and StepSlider relies on it: it
    // takes the button's parent as the slider to move.
    Bind("window_options/sound/plus", &cGameOptions::OnSoundPlus);
    Bind("window_options/sound/minus", &cGameOptions::OnSoundMinus);
    Bind("window_options/music/plus", &cGameOptions::OnMusicPlus);
    Bind("window_options/music/minus", &cGameOptions::OnMusicMinus);
    // These three are searched by name anywhere below the form, not at a fixed path under
    // "window_options", so Bind does not fit them.
    for (const auto& [name, handler] : {std::pair{"support", &cGameOptions::OnSupport},
                                        std::pair{"tell_a_friend", &cGameOptions::OnTellAFriend},
                                        std::pair{"subscribe", &cGameOptions::OnSubscribe}})
        if (cGameObject* button = GetNode().FindDescendant(name))
            button->SetEventHandler("on_click", MakeDelegate(this, handler));
    if (cGameObject* progress = GetControl("window_options/gc_of")) {
        // The progress overview is offered wherever the tracker has it;
        // here it always has.
        progress->GetProperties().SetVisible(!cProgressTracker::IsCreated() ||
                                             GetProgressTracker()->IsServiceAvailable(0));
        progress->SetEventHandler("on_click", MakeDelegate(this, &cGameOptions::OnProgressOverview));
    }
    // The attachment is queued because this may run on a loader thread, which must not change the
    // live tree. Without a parent or an active object manager the window is left unattached.
    if (parent)
        if (cObjectManager* objects = cObjectManager::GetActive())
            objects->QueueAttach(this, parent, cDelegateHandle());
    GetLinkButtons()->BindOptions(this);
}

cGameOptions::~cGameOptions() = default;

cGameObject* cGameOptions::GetControl(const char* name) const {
    return GetNode().FindByPath(name);
}

// The path is looked up once, at the time of the call, so the model must already be loaded into
// the form.
bool cGameOptions::Bind(const char* path, bool (cGameOptions::*handler)(cGameObject*), const char* event) {
    cGameObject* control = GetControl(path);
    if (!control)
        return false;
    control->SetEventHandler(event, MakeDelegate(this, handler));
    return true;
}

// The setting holds the opposite: "video.window" true means windowed. On a desktop too small for a
// window the setting is not read, nor changed, so the player's choice counts again once the
// desktop is large enough.
bool cGameOptions::IsFullscreen() const {
    if (!DesktopAllowsWindow())
        return true;
    return !OptionFlag("video.window");
}

// At 95 a step of 10 gives 105, cut to 100; the next step down gives 90, as the part cut off is
// not remembered.
float cGameOptions::StepVolume(float current, float step) {
    return std::clamp(current + step, 0.0f, 100.0f);
}

void cGameOptions::Show() {
    cModalForm::Show();
    // Volumes are stored as fractions and shown in percent: a stored 0.734 puts 73 on the slider,
    // whose handler then stores 0.73.
    const float music = ReadLeadingFloat(ReadOption("music_volume"));
    const float sound = ReadLeadingFloat(ReadOption("sound_volume"));

    cGameObject* fullscreen = GetControl(kFullscreenPath);
    // Hiding the full screen box also skips the widescreen box, which the constructor left
    // disabled.
    if (OptionsHideFullscreen != 1) {
        const bool full = IsFullscreen();
        if (fullscreen) {
            // The box gets the very value OnFullscreen compares it with, so setting it here causes
            // no reset of the device.
            SetBoxChecked(fullscreen, full);
            fullscreen->GetProperties().SetVisible(true);
        }
        if (m_widescreenBox) {
            if (IsWidescreenOffered())
                ShowWidescreenFor(full);
            else
                m_widescreenBox->GetProperties().SetEnabled(false);
        }
    } else if (fullscreen) {
        fullscreen->GetProperties().SetVisible(false);
    }

    ShowCursorKind();

    if (cGameObject* low = GetControl(kLowQualityPath)) {
        if (OptionsHideLowQuality == 1) {
            low->GetProperties().SetVisible(false);
        } else {
            // The texts are compared as they stand, and a box that already shows the setting is
            // left alone.
            const std::string setting = ReadOption("low_quality");
            if (low->GetProperties().GetByName("checked") != setting)
                low->GetProperties().SetByName("checked", setting);
        }
    }

    // Each slider reports its new value, which writes the setting back at
    // whole-percent precision.
    if (cGameObject* slider = GetControl(kMusicPath))
        slider->GetProperties().SetByName("cur", PercentText(music * 100.0f));
    if (cGameObject* slider = GetControl(kSoundPath))
        slider->GetProperties().SetByName("cur", PercentText(sound * 100.0f));
    // Setting the sliders up is no change of the player's.
    m_soundChanged = false;
    // Both flags are cleared only after both sliders are set, because the slider handlers raise
    // them. Cleared earlier, they would make OnClose report a change the player never made.
    m_musicChanged = false;

    // In front of the screen it opens on; where its owner placed it on the
    // screen stays.
    cMatrix local = GetTransform().GetLocalMatrix();
    const cVector3 at = local.GetTranslation();
    // Only the depth is replaced: a window at (100, 50, 0) moves to (100, 50, -1000).
    local.PutTranslation(cVector3(at.x, at.y, kWindowDepth));
    GetTransform().SetLocalMatrix(local);

    if (ReportingAPI::IsCreated())
        GetReportingAPI()->EventById(kShownEvent);
}

// Without a graphics service the picture's shape cannot be compared, and the switch alone decides.
bool cGameOptions::IsWidescreenOffered() const {
    return OptionsNoWidescreen != 1 && !(cGraphics::IsCreated() && GetGraphics()->IsAspectEqual());
}

void cGameOptions::ShowWidescreenFor(bool full) {
    if (!m_widescreenBox)
        return;
    // Enabled first: the box answers its own change only while enabled, so
    // unchecking it for windowed mode keeps the player's choice stored. A
    // box the window does not offer stays disabled whatever the mode.
    m_widescreenBox->GetProperties().SetEnabled(full && IsWidescreenOffered());
    // With widescreen stored as true, going windowed disables and unchecks the box, but the
    // setting stays true, so going back to full screen checks it again. In full screen the box
    // gets the stored value, which OnWidescreen finds unchanged.
    SetBoxChecked(m_widescreenBox, full && OptionFlag("video.widescreen"));
}

void cGameOptions::ShowCursorKind() {
    cGameObject* radios[] = {GetControl(kHardwareRadioPath), GetControl(kSystemRadioPath),
                             GetControl(kColorRadioPath)};
    // With the radios hidden, the stored pair of flags is left as it is.
    if (OptionsHideCursorKinds == 1) {
        for (cGameObject* radio : radios)
            if (radio)
                radio->GetProperties().SetVisible(false);
        return;
    }
    // Both flags set is no kind the cursor system offers: the hardware
    // pointer stays, as it wins there.
    if (OptionFlag(cCursorSystem::kHardwareCursorKey) && OptionFlag(cCursorSystem::kSystemCursorKey))
        WriteOption(cCursorSystem::kSystemCursorKey, "false");
    const eCursorKind kind = CurrentCursorKind();
    // Runs parallel to the radios above: the kind at an index belongs to the radio at the same
    // index, so both lists must keep the same order.
    const eCursorKind kinds[] = {eCursorKind::Hardware, eCursorKind::System, eCursorKind::Colour};
    // The checked one last: checking a radio unchecks its siblings.
    for (int i = 0; i < 3; ++i)
        if (radios[i] && kinds[i] != kind)
            SetBoxChecked(radios[i], false);
    // With System stored, the first loop unchecks the radios at 0 and 2 and this one checks the
    // radio at 1. Its handler then asks for the kind already stored, and SelectCursorKind writes
    // nothing.
    for (int i = 0; i < 3; ++i)
        if (radios[i] && kinds[i] == kind)
            SetBoxChecked(radios[i], true);
}

void cGameOptions::Update(float dt) {
    cGameForm::Update(dt);
    const bool windowedPossible = DesktopAllowsWindow();
    // The desktop is asked on each update, but the controls are touched only when the answer
    // changes.
    if (windowedPossible == m_windowedPossible)
        return;
    const bool full = IsFullscreen();
    if (cGameObject* fullscreen = GetControl(kFullscreenPath)) {
        // When the desktop becomes too small, the box is disabled and shown checked, because
        // IsFullscreen then answers true whatever the setting says. When it grows again, the box
        // is enabled and goes back to the stored choice.
        fullscreen->GetProperties().SetEnabled(windowedPossible);
        SetBoxChecked(fullscreen, full);
    }
    ShowWidescreenFor(full);
    m_windowedPossible = windowedPossible;
}

bool cGameOptions::HandleInput() {
    // On a desktop too small for a window the full screen box is disabled, so a press over it is
    // caught here and answered with a message that tells the player why.
    if (WidgetInputWentDown(kInputCodeMouseLeft) && !m_windowedPossible)
        if (cGameObject* fullscreen = GetControl(kFullscreenPath); fullscreen && fullscreen->HitTestModel())
            cStandardDialogs::OkById("window_mode_title", "window_mode_text");
    // The input stays with the controls below.
    return false;
}

void cGameOptions::ResetDevice() {
    ResetGraphicsDevice();
}

bool cGameOptions::OnFullscreen(cGameObject* box) {
    PlayWidgetSound(m_clickSound);
    const bool on = IsBoxChecked(box);
    if (on == IsFullscreen())
        return true;
    // The box and the setting are opposites: checked writes "false". The setting must be written
    // before the reset, which would otherwise bring the device back in the old mode.
    WriteOption("video.window", on ? "false" : "true");
    ResetDevice();
    ShowWidescreenFor(on);
    return true;
}

bool cGameOptions::OnWidescreen(cGameObject* box) {
    PlayWidgetSound(m_clickSound);
    // A disabled box was changed by ShowWidescreenFor and not by the player; writing its value
    // would lose the stored choice.
    if (!box || !box->IsEnabled())
        return true;
    const bool on = IsBoxChecked(box);
    if (on == OptionFlag("video.widescreen"))
        return true;
    WriteOption("video.widescreen", OptionFlagText(on));
    ResetDevice();
    return true;
}

bool cGameOptions::OnLowQuality(cGameObject* box) {
    PlayWidgetSound(m_clickSound);
    if (!box)
        return true;
    const std::string checked = box->GetProperties().GetByName("checked");
    // Equal texts mean that the box merely shows the setting, so the effects are not applied
    // again.
    if (checked == ReadOption("low_quality"))
        return true;
    const bool low = ParseFlagText(checked);
    ApplyLowQualityEffects(low);
    WriteOption("low_quality", OptionFlagText(low));
    return true;
}

// A radio answers only being checked: the one checked writes the pair, the
// siblings it unchecks have nothing to add.
bool cGameOptions::OnHardwareCursor(cGameObject* radio) {
    PlayWidgetSound(m_clickSound);
    if (IsBoxChecked(radio))
        SelectCursorKind(eCursorKind::Hardware);
    return true;
}

bool cGameOptions::OnSystemCursor(cGameObject* radio) {
    PlayWidgetSound(m_clickSound);
    if (IsBoxChecked(radio))
        SelectCursorKind(eCursorKind::System);
    return true;
}

bool cGameOptions::OnColorCursor(cGameObject* radio) {
    PlayWidgetSound(m_clickSound);
    if (IsBoxChecked(radio))
        SelectCursorKind(eCursorKind::Colour);
    return true;
}

bool cGameOptions::OnSoundSlider(cGameObject* slider) {
    m_soundChanged = true;
    // The slider's 70 is stored as 0.7. The slider is used without a null test, so the handler
    // must be called with the control that changed.
    WriteOption("sound_volume",
                FloatToString(ReadLeadingFloat(slider->GetProperties().GetByName("cur")) / 100.0f));
    return true;
}

bool cGameOptions::OnMusicSlider(cGameObject* slider) {
    m_musicChanged = true;
    WriteOption("music_volume",
                FloatToString(ReadLeadingFloat(slider->GetProperties().GetByName("cur")) / 100.0f));
    return true;
}

// Writes no setting itself: the new "cur" makes the slider report, and its own handler stores the
// volume. The caller passes the flag of its volume, which OnClose reads later.
void cGameOptions::StepSlider(cGameObject* button, float step, bool& changed) {
    PlayWidgetSound(m_clickSound);
    // Raised before anything is moved, so a press on plus at 100 also counts as a change although
    // the value stays the same.
    changed = true;
    cGameObject* slider = button ? button->GetParent() : nullptr;
    if (!slider)
        return;
    const float current = ReadLeadingFloat(slider->GetProperties().GetByName("cur"));
    slider->GetProperties().SetByName("cur", FloatToString(StepVolume(current, step)));
}

bool cGameOptions::OnSoundPlus(cGameObject* button) {
    StepSlider(button, kVolumeStep, m_soundChanged);
    return true;
}

bool cGameOptions::OnSoundMinus(cGameObject* button) {
    StepSlider(button, -kVolumeStep, m_soundChanged);
    return true;
}

bool cGameOptions::OnMusicPlus(cGameObject* button) {
    StepSlider(button, kVolumeStep, m_musicChanged);
    return true;
}

bool cGameOptions::OnMusicMinus(cGameObject* button) {
    StepSlider(button, -kVolumeStep, m_musicChanged);
    return true;
}

// Neither this nor OnBackToMainMenu closes the window: each fires its event and leaves the rest to
// the owner.
bool cGameOptions::OnHelp(cGameObject*) {
    PlayWidgetSound(m_clickSound);
    FireEvent("help");
    return true;
}

bool cGameOptions::OnBackToMainMenu(cGameObject*) {
    PlayWidgetSound(m_clickSound);
    FireEvent("back_to_mmenu");
    return true;
}

bool cGameOptions::OnClose(cGameObject*) {
    // A click that comes while the window is already going away is ignored, so one opening does
    // not report its changes or fire "close" twice.
    const int state = GetState();
    if (state != gfsAppear && state != gfsWorking)
        return true;
    // The case of both must be tested first, or a player who changed both volumes would be
    // reported as having changed the sound alone. With neither changed, no token is sent.
    if (m_soundChanged && m_musicChanged)
        ReportOptionsToken(kBothChangedToken);
    else if (m_soundChanged)
        ReportOptionsToken(kSoundChangedToken);
    else if (m_musicChanged)
        ReportOptionsToken(kMusicChangedToken);
    PlayWidgetSound(m_clickSound);
    // Closing comes before the event, so the owner's handler finds the window already told to
    // close.
    Close();
    FireEvent("close");
    return true;
}

bool cGameOptions::OnSupport(cGameObject*) {
    TextManager* texts = GetTextManager();
    const std::string url = texts ? WideToUtf8String(texts->GetText(kSupportTextId)) : std::string();
    // Reported before the address is tried, so the tap counts even when the page cannot be opened.
    ReportOptionsToken(kSupportToken);
    if (ReportingAPI::IsCreated())
        GetReportingAPI()->CustomEvent("Support tapped", "", "");
    // Only a plain http or https address reaches the browser.
    if (!OpenUrl(url))
        LOG_WARNING("cGameOptions: the support page could not be opened");
    return true;
}

bool cGameOptions::OnTellAFriend(cGameObject* sender) {
    ReportOptionsToken(kTellAFriendToken);
    // OnClose does not use its argument; the sender only decides whether to close. Without one the
    // token is reported and the window stays open.
    if (sender)
        OnClose(sender);
    return true;
}

bool cGameOptions::OnSubscribe(cGameObject*) {
    LOG_INFO("cGameOptions::OnSubscribe");
    ReportOptionsToken(kSubscribeToken);
    return true;
}

// Like OnSubscribe, this reports its token and opens nothing itself.
bool cGameOptions::OnProgressOverview(cGameObject*) {
    ReportOptionsToken(kProgressOverviewToken);
    return true;
}
