#pragma once
// "animation_rnd": the location's idle animations, played at random while
// the player does nothing.
//
//   <animation_rnd><item name="120"/><item name="yawn" arg="2"/><item name="blink"/></animation_rnd>
//
// The first item's "name" is the base interval in seconds (180 when it has
// none); each later item names an animation, "arg" its weight (1 when
// absent). The command hands them to its location's logic when the script
// binds; running it does nothing.
//
// Main thread only.

#include "game/script/Command.h"

#include <string>
#include <vector>

struct sRandomAnimation {
    std::string m_name;
    float m_weight = 1.0f;
};

class cAnimationRndCmd : public cCommand {
public:
    static constexpr float kDefaultInterval = 180.0f;

    static const char* Keyword();

    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    void OnBind() override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;

    float GetInterval() const { return m_interval; }
    const std::vector<sRandomAnimation>& GetAnimations() const { return m_animations; }

private:
    bool m_haveInterval = false;
    float m_interval = kDefaultInterval;
    std::vector<sRandomAnimation> m_animations;
};
