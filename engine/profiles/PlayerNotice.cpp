/*
 * Passes a message on to one function pointer held for the whole process and returns its answer.
 */
#include "engine/profiles/PlayerNotice.h"

#include "engine/resources/TextManager.h"

namespace {

cPlayerNoticeShower g_shower = nullptr;

}  // namespace

void SetPlayerNoticeShower(cPlayerNoticeShower shower) {
    g_shower = shower;
}

bool ShowPlayerNotice(const std::u16string& title, const std::u16string& text) {
    return g_shower && g_shower(title, text);
}

bool ShowPlayerNoticeById(const std::string& titleId, const std::string& textId) {
    // With no shower set, the text manager is not even asked for.
    const TextManager* texts = g_shower ? GetTextManager() : nullptr;
    return texts && ShowPlayerNotice(texts->GetText(titleId), texts->GetText(textId));
}
