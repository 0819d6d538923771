#pragma once
// "show": makes scene objects visible, by default fading them in.
//
//   <show><item name="fade" arg="2"/><item name="door"/></show>
//
// Items: "fade" with "arg" seconds (a timed fade), "nofade", "dont_enable"
// (also "dont_disable": leave click-enable alone); any other "name" is an
// object path ("#" reads a variable). Once a fade item was read, every later
// item is an object name, keywords included.
//
// A location object's lasting state goes into its location's record (the
// record replays it when the scene is built again); a running fade writes
// the final state itself when it ends. "c_" objects switch at once, "c_" and
// "p_" objects also switch their click-enable with their visibility, and
// objects of the game panel and the map, which no record replays, also get
// their visible flag set directly.
//
// "hide" (HideCmd.h) is the same command the other way. Main thread only.

#include "game/script/Command.h"

#include <cstdint>
#include <string>
#include <vector>

class cGameObject;

enum class eFadeMode : int32_t {
    Unset = 0,   // the object decides: "c_" objects switch at once, others fade 0.5 s
    NoFade = 1,  // switch at once
    Timed = 3,   // fade over the command's time
};

class cShowCmd : public cCommand {
public:
    cShowCmd() : cShowCmd(true) {}

    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override { return eCommandCode::Done; }
    bool ParseItem(const cXmlNode& item) override;
    // Over once every named object is opaque (a "delay" of 0 waits for it).
    bool IsFinished() override;
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;
    void Describe(std::string& text) override;

    eFadeMode GetFadeMode() const { return m_fadeMode; }
    float GetFadeTime() const { return m_fadeTime; }
    bool GetSetClickEnable() const { return m_setClickEnable; }
    const std::vector<std::string>& GetNames() const { return m_names; }

protected:
    explicit cShowCmd(bool show) : m_show(show) {}

    // The object a name stands for now; null when it is not on screen.
    cGameObject* FindNamedObject(const std::string& name) const;

    const bool m_show;
    eFadeMode m_fadeMode = eFadeMode::Unset;
    float m_fadeTime = 0.0f;
    bool m_setClickEnable = true;
    std::vector<std::string> m_names;

private:
    void Apply(const std::string& name);
};
