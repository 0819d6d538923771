/*
 * Collects a location's idle animations and their base interval while the script is parsed, then
 * passes them on once. The order of the items matters, as the first is read as the interval
 * whatever it holds. OnBind does the real work; Start and Update have nothing left to do.
 */
#include "game/commands/AnimationRndCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/script/HintNode.h"

#include <cmath>

const char* cAnimationRndCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("animation_rnd");
    return keyword;
}

bool cAnimationRndCmd::ParseItem(const cXmlNode& item) {
    const cXmlNode* name = item.FindAttribute("name");
    // The flag, not the interval's value, tells the first item apart, so an item without a name
    // still uses up the interval's place.
    if (!m_haveInterval) {
        m_haveInterval = true;
        ReadRandomInterval(*this, name, "idle-animation", m_interval);
        return true;
    }
    sRandomAnimation animation;
    animation.m_name = name ? name->GetValue() : std::string();
    if (const cXmlNode* weight = item.FindAttribute("arg")) {
        animation.m_weight = ReadLeadingFloat(weight->GetValue());
        // A negative weight would eat into the share of the others.
        if (!std::isfinite(animation.m_weight) || animation.m_weight < 0.0f) {
            LOG_ERROR("script: idle animation '%s' has the weight '%s'; it is never played",
                      animation.m_name.c_str(), std::string(weight->GetValue()).c_str());
            animation.m_weight = 0.0f;
        }
    }
    m_animations.push_back(std::move(animation));
    return true;
}

void cAnimationRndCmd::OnBind() {
    // Without a location there is no logic to take the animations, and they are left out.
    cLocationForm* location = FindScriptLocation(*this);
    if (!location)
        return;
    cGameLogic& logic = location->GetLogic();
    logic.SetIdleInterval(m_interval);
    for (const sRandomAnimation& animation : m_animations)
        logic.AddRandomAnimation(animation.m_name, animation.m_weight);
}

void cAnimationRndCmd::CollectHints(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    cHintNode& animation =
        node.AppendChild(eHintKind::Animation, context.m_target, {}, context.m_item, context.m_position);
    CollectChildrenHints(animation);
}
