#include "game/logic/ScreenTransition.h"

namespace {

// Without a transition the screens change in one frame: there is no old
// picture to wait for.
class cCut : public cScreenTransition {
public:
    void BeginWithModel(cGameForm*, const std::string&) override {}
    bool IsIdle() const override { return true; }
    bool IsCaptured() const override { return true; }
};

cCut s_cut;
cScreenTransition* s_transition = nullptr;

}  // namespace

void SetScreenTransition(cScreenTransition* transition) {
    s_transition = transition;
}

cScreenTransition& GetScreenTransition() {
    return s_transition ? *s_transition : s_cut;
}
