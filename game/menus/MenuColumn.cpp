/*
 * Takes the distinct heights of a list of buttons as slots, then packs the visible buttons into
 * them from the highest down. Capture has to run first, while the buttons still stand at their
 * model heights; Arrange can then be repeated after each change of visibility, because it never
 * alters the slots.
 */
#include "game/menus/MenuColumn.h"

#include "core/Matrix.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <functional>

void cMenuColumn::Capture(const std::vector<cGameObject*>& buttons) {
    m_buttons.clear();
    m_slots.clear();
    for (cGameObject* button : buttons) {
        if (!button)
            continue;
        m_buttons.push_back(button);
        const float y = button->GetTransform().GetLocalMatrix().GetTranslation().y;
        // Only exactly equal heights share a slot: 30, 10 and 10 give the slots 30 and 10.
        if (std::find(m_slots.begin(), m_slots.end(), y) == m_slots.end())
            m_slots.push_back(y);
    }
    std::sort(m_slots.begin(), m_slots.end(), std::greater<float>());
}

bool cMenuColumn::Arrange() {
    bool moved = false;
    size_t slot = 0;
    for (cGameObject* button : m_buttons) {
        // A hidden button uses up no slot: with slots 30, 20 and 10 and the second of three
        // buttons hidden, the third moves from 10 to 20.
        if (!button->GetProperties().IsVisible() || slot >= m_slots.size())
            continue;
        cMatrix local = button->GetTransform().GetLocalMatrix();
        cVector3 at = local.GetTranslation();
        const float y = m_slots[slot++];
        if (at.y == y)
            continue;
        at.y = y;
        local.PutTranslation(at);
        button->GetTransform().SetLocalMatrix(local);
        moved = true;
    }
    return moved;
}
