/*
 * Picks a service action by the button's name and runs it before the base click. The rate prompt's
 * answer comes through a handler, which reaches the button through the token m_self instead of a
 * plain this.
 */
#include "engine/widgets/ApiButton.h"

#include "engine/resources/TextManager.h"
#include "engine/widgets/WidgetServices.h"

#include <string>

cApiButton::cApiButton(const std::string& name, cGameObject* parent)
    : cPictureButton(name, parent), m_self(std::make_shared<cApiButton*>(this)) {}

// Cleared by hand, because a handler that has locked the token keeps it alive past the button.
cApiButton::~cApiButton() {
    *m_self = nullptr;
}

void cApiButton::Click() {
    const std::string& name = GetName();
    if (name == "subscribe") {
        ReportWidgetEvent(eReportKind::Queued, kSubscribeReport, std::string());
    } else if (name == "more_games") {
        OpenStoreLink(kMoreGamesLink);
        if (cGameObject* mark = GetNode().FindChild("mark"))
            mark->GetProperties().SetVisible(false);
        ReportWidgetEvent(eReportKind::Queued, kMoreGamesReport, std::string());
    } else if (name == "rate") {
        // Held weakly, so a waiting prompt does not keep the token alive.
        std::weak_ptr<cApiButton*> self = m_self;
        OpenRatePrompt(std::string(), -1, [self](bool rated) {
            const std::shared_ptr<cApiButton*> alive = self.lock();
            if (alive && *alive)
                (*alive)->GetProperties().SetVisible(!rated);
        });
    } else if (name == "invite_friend") {
        const std::string textId = GetProperties().GetByName("text_id");
        if (!GetTextManager()->GetText(textId).empty())
            ReportWidgetEvent(eReportKind::Queued, kInviteReport, std::string());
    }
    cPictureButton::Click();
}
