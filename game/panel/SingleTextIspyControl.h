#pragma once
// The "single_text" list control: instead of one line per display text it
// shows one sentence from the text table on "ispy_panel"'s "description",
// with the number of objects still to be found in place of its first "%1"
// (or appended as " (N)" when it has none). Found objects pulse and fade out
// where they lie instead of flying to a line.
//
// The sentence is the text table's entry (group and name both the list
// name) of section "default", else of the richer edition's "vx"; a list
// without one shows a placeholder that names the missing entry. Main thread
// only.

#include "game/panel/IspyTextControl.h"

#include <string>

class cSingleTextIspyControl : public cTextIspyControl {
public:
    static constexpr const char* kTypeName = "single_text";

    cSingleTextIspyControl(const std::string& listName, cIspyControlHost* manager);

    const char* GetTypeName() const override { return kTypeName; }
    // The picture pulses and fades in place; the count drops at once.
    void FlyItem(const cIspyItemVisual& item) override;
    // The sentence with the number left (never below 0).
    void UpdateTexts() override;
    void OnLineComplete(const std::u16string& text) override;

    const std::u16string& GetTemplate() const { return m_template; }
    // The sentence for a number of objects left.
    std::u16string MakeSentence(int left) const;

private:
    std::u16string m_template;
};
