#pragma once
// The "api_button" object: a picture button whose click first does what its
// name asks of the publisher's services (WidgetServices.h), then clicks as
// every button does:
//   "subscribe"     reports event 1000011;
//   "more_games"    opens store link 0, hides the child "mark" (the "new"
//                   badge) and reports 1000010;
//   "rate"          opens the rate prompt; the button stays shown until the
//                   player has rated, then hides;
//   "invite_friend" reports 1000033 when the text its "text_id" names is not
//                   empty;
// any other name only clicks.
//
// The rate prompt may answer after the button is gone: its handler holds a
// token the button clears when it dies. Main thread only.

#include "engine/widgets/PictureButton.h"

#include <memory>

class cApiButton : public cPictureButton {
public:
    static constexpr int kMoreGamesReport = 1000010;
    static constexpr int kSubscribeReport = 1000011;
    static constexpr int kInviteReport = 1000033;
    static constexpr int kMoreGamesLink = 0;

    cApiButton(const std::string& name, cGameObject* parent);
    ~cApiButton() override;

    const char* GetTypeName() const override { return "api_button"; }
    void Click() override;

private:
    // Points at the button while it lives.
    std::shared_ptr<cApiButton*> m_self;
};
