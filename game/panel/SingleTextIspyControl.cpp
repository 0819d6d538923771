/*
 * Shows what is left of a list as one sentence. The constructor fetches the template, UpdateTexts
 * sums the counts and writes the result of MakeSentence to the description, and OnLineComplete
 * lowers one count and refreshes the text.
 */
#include "game/panel/SingleTextIspyControl.h"

#include "core/TextConvert.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr const char* kDefaultSection = "default";
// The richer edition keeps its own sentences.
constexpr const char* kRicherSection = "vx";
constexpr std::u16string_view kCountMark = u"%1";

}  // namespace

cSingleTextIspyControl::cSingleTextIspyControl(const std::string& listName, cIspyControlHost* manager)
    : cTextIspyControl(listName, manager) {
    m_template = GetTextManager()->Lookup(kDefaultSection, listName, listName);
    if (m_template.empty())
        m_template = GetTextManager()->Lookup(kRicherSection, listName, listName);
}

std::u16string cSingleTextIspyControl::MakeSentence(int left) const {
    std::u16string text = m_template;
    // The placeholder carries the count mark too, so the number still appears in it.
    if (text.empty()) {
        // Marks a list whose sentence the text table lacks.
        text = u"<Here text_id \"" + Utf8ToWideString(m_listName) + u"\", check WDL>\n%1 items left";
    }
    const std::u16string number = Utf8ToWideString(std::to_string(left < 0 ? 0 : left));
    // Only the first mark is replaced: with 3 left, "%1 to find" becomes "3 to find", while "Find
    // them" becomes "Find them (3)".
    const size_t mark = text.find(kCountMark);
    if (mark != std::u16string::npos)
        text.replace(mark, kCountMark.size(), number);
    else
        text += u" (" + number + u")";
    return text;
}

void cSingleTextIspyControl::UpdateTexts() {
    int left = 0;
    for (const auto& [text, count] : m_counts)
        left += count;
    if (!m_description)
        return;
    m_description->GetProperties().SetVisible(true);
    m_description->GetProperties().SetByName("text", WideToUtf8(MakeSentence(left)));
}

void cSingleTextIspyControl::FlyItem(const cIspyItemVisual& item) {
    PulseInPlace(item);
}

void cSingleTextIspyControl::OnLineComplete(const std::u16string& text) {
    // Lowered before the refresh so that the sentence shows the new sum: counts of 2 and 1 read 3
    // before and 2 after.
    --m_counts[text];
    UpdateTexts();
}
