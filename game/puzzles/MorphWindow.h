#pragma once
// The morph window ("morph_window"): a small form over the location that
// tells how many of the game's morphing objects the player has found
// ("morph_text_1" N "morph_text_2" total "morph_text_3" in its text object
// "window/text"). The total is the content's: the text "morph_total" when it
// is a whole number above 0 (a demo hides fewer than the full game), else
// the full game's 36. It closes by itself, with the close sound, after four
// seconds of working, or at once and silently on a click. It is a child of
// the location that holds the object found and is listed by the game
// screen's forms manager, which forgets it with the location. Main thread
// only.

#include "engine/widgets/GameForm.h"

#include <cstdint>
#include <string>

class cLocationForm;

class cMorphWindow : public cGameForm {
public:
    static constexpr const char* kFormName = "morph_window";
    static constexpr const char* kTextPath = "window/text";
    // The morphing objects hidden in the whole game, when the content's
    // texts name no number of their own ("morph_total").
    static constexpr int kObjectCount = 36;
    static constexpr const char* kTotalTextId = "morph_total";
    static constexpr float kWorkingSeconds = 4.0f;

    cMorphWindow(const std::string& name, cGameObject* parent, int32_t found);

    void OnLoaded() override;
    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void SelectState(int state) override;

    void SetFoundCount(int32_t found) { m_foundCount = found; }
    int32_t GetFoundCount() const { return m_foundCount; }
    float GetWorkingTime() const { return m_workingTime; }
    // The text shown for the count: the three localised pieces around it.
    static std::u16string BuildText(int32_t found);
    // The number of morphing objects the content hides (see the top).
    static int32_t TotalCount();

    // The window of the location: the one the game screen lists, else the
    // location's own child; made from the model "morph_window" and listed
    // when there is none. Null when the model is missing or there is no
    // location.
    static cMorphWindow* FindOrCreate(cLocationForm* location);
    // The window of the location takes the count and is shown, unless it
    // is appearing or working already (it shows the new count next time).
    // Through the game screen's forms manager when there is one, so the
    // press that found the object goes no further.
    static void ShowCount(cLocationForm* location, int32_t found);

private:
    float m_workingTime = 0.0f;
    cGameObject* m_text = nullptr;
    int32_t m_foundCount = 0;
};
