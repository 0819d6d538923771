#pragma once
// The rate prompt: decides whether the window asking the player to rate the
// game may open, opens it, reports the answer (event 1000010 and the custom
// events) and opens the store's rate link when the player chose to rate. It
// opens from the main menu (Show: whenever it is not already open) and from a
// scene button (OpenFromButton: only while the player has not chosen to
// rate, and for a level above the last one it opened at). Choosing to rate
// sets m_rated for good; remind later and cancel leave the player askable;
// no thanks records m_declined and leaves the prompt askable.
//
// The window itself belongs to a higher layer, which installs a factory
// (SetRatePromptFormFactory). Without one the prompt answers "remind later"
// at once, so it never stays open.
//
// Listener block 0 (version 0) of the common record of "profiles.data",
// 6 bytes: i32 m_counter, byte m_rated, byte m_declined.
//
// Main thread. OnButton reports and tells the closing handler under the
// object-tree lock and releases it before it opens the link.

#include "core/Singleton.h"
#include "engine/profiles/ProfileListener.h"

#include <cstdint>
#include <functional>
#include <string>

// The window's answers.
enum eRatePromptResult : int32_t {
    // Rate, the window opened from a button.
    rprRate = 0,
    rprNoThanks = 1,
    // Also the "cancel" button.
    rprRemindLater = 2,
    // Rate, the window opened from the main menu.
    rprRateTapped = 3,
};

// Told the result when the window has closed.
using cRatePromptHandler = std::function<void(eRatePromptResult result)>;
// Makes and shows the window; it calls done once with the player's answer.
using cRatePromptFormFactory = std::function<void(bool fromButton, cRatePromptHandler done)>;

class cRatePrompt : public cSingleton<cRatePrompt>, public cProfileListener {
public:
    static constexpr int32_t kListenerId = 0;
    static constexpr int32_t kBlockVersion = 0;
    static constexpr int32_t kAnswerEvent = 1000010;
    // The store link that rates the game.
    static constexpr int kRateLink = 2;

    cRatePrompt();
    ~cRatePrompt() override;

    // From the main menu; false while the window is open.
    bool Show();
    // From a scene button; level -1 for none. False when the player chose to
    // rate, the level is not above the stored one, or the window is open.
    bool OpenFromButton(cRatePromptHandler handler, int32_t level);
    void SetOnClosed(cRatePromptHandler handler);
    // The window's answer; ignored while the window is not open.
    void OnButton(eRatePromptResult result);
    // Opens the store's rate page; false (and the player told) when no
    // browser could be started.
    bool OpenRateLink();

    void ReadBlock(const std::u16string& record, cStream& stream, int32_t version);
    void WriteBlock(const std::u16string& record, cStream& stream);
    // Closes nothing, forgets the handler, the rated flag and the level;
    // m_declined stays.
    void ResetBlock(const std::u16string& record);

    void Read(const std::u16string& name, cStream& stream, int32_t blockVersion) override {
        ReadBlock(name, stream, blockVersion);
    }
    void Write(const std::u16string& name, cStream& stream) override { WriteBlock(name, stream); }
    void Reset(const std::u16string& name) override { ResetBlock(name); }

    bool IsRated() const { return m_rated; }
    bool IsDeclined() const { return m_declined; }
    bool IsShowing() const { return m_showing; }
    int32_t GetCounter() const { return m_counter; }

private:
    void OpenForm(bool fromButton);

    int32_t m_counter = -1;
    bool m_rated = false;
    bool m_declined = false;
    bool m_showing = false;
    cRatePromptHandler m_onClosed;
    bool m_openLinkPending = false;
};

cRatePrompt* GetRatePrompt();

// Installed by the layer that has the window; empty to remove.
void SetRatePromptFormFactory(cRatePromptFormFactory factory);
