/*
 * Switches the other radios off by writing their "radio" attribute, which leads back into this
 * same setter with false and goes no further.
 */
#include "engine/widgets/GameRadio.h"

#include "engine/scene/ObjectNode.h"

#include <vector>

cGameRadio::cGameRadio(const std::string& name, cGameObject* parent) : cCheckControl(name, parent) {
    GetProperties().BindBoolCallbacks<cCheckControl>("radio", this, &cCheckControl::IsChecked,
                                                     &cCheckControl::SetChecked);
}

void cGameRadio::SetChecked(bool checked) {
    if (checked == IsChecked())
        return;
    StoreChecked(checked);
    if (checked) {
        if (cGameObject* parent = GetParent()) {
            // A copy: a sibling's "on_click" handler may change the children.
            const std::vector<cGameObject*> siblings = parent->GetNode().GetChildren();
            for (cGameObject* sibling : siblings)
                if (sibling != this)
                    sibling->GetProperties().SetByName("radio", "false");
        }
    }
    UpdateStateVisual();
    // With A on, checking B stores B's flag, then A unchecks and fires, and B fires last.
    FireClick();
}
