/*
 * Runs the rate window through one cycle: Show or OpenFromButton raises m_showing and calls
 * OpenForm, and OnButton reports the answer, tells the handler and lowers the flag. The answer may
 * arrive inside OpenForm, so an opening call can return true with the prompt already closed.
 * Reading or resetting the block also ends a running cycle.
 */
#include "engine/profiles/RatePrompt.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/Sync.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/ReportEvent.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/scene/GameObject.h"

#include <utility>

namespace {

// A static inside the function is built on first use, so a factory can be installed even during
// another file's static initialisation.
cRatePromptFormFactory& FormFactory() {
    static cRatePromptFormFactory factory;
    return factory;
}

}  // namespace

void SetRatePromptFormFactory(cRatePromptFormFactory factory) {
    FormFactory() = std::move(factory);
}

cRatePrompt* GetRatePrompt() {
    return cRatePrompt::Get();
}

cRatePrompt::cRatePrompt() {
    GetProfileManager()->GetListeners().Register(kListenerId, this, true, false, kBlockVersion);
}

cRatePrompt::~cRatePrompt() = default;

bool cRatePrompt::Show() {
    if (m_showing)
        return false;
    // Both flags go up before OpenForm because OnButton may run inside it: without m_showing it
    // would ignore the answer, without m_openLinkPending it would not open the link.
    m_showing = true;
    m_openLinkPending = true;
    OpenForm(false);
    return true;
}

bool cRatePrompt::OpenFromButton(cRatePromptHandler handler, int32_t level) {
    // With m_counter at 3, level 3 is refused and level 4 passes. The initial -1 lets level 0
    // through, and a level of -1 skips the comparison.
    if (m_rated || (level != -1 && m_counter >= level) || m_showing)
        return false;
    // Stored only after the checks, so a refused call leaves an earlier handler in place.
    m_onClosed = std::move(handler);
    m_showing = true;
    // The level is used up by opening, whatever the answer: after a "remind later" at level 4 the
    // next one must be at least 5.
    if (level != -1)
        m_counter = level;
    GetReportingAPI()->CustomEvent("Rate Button appears");
    m_openLinkPending = true;
    OpenForm(true);
    return true;
}

void cRatePrompt::OpenForm(bool fromButton) {
    if (FormFactory()) {
        // The callback holds a plain pointer to this object, so the prompt must outlive the
        // window.
        FormFactory()(fromButton, [this](eRatePromptResult result) { OnButton(result); });
        return;
    }
    // Answering at once keeps m_showing from sticking, which would shut both
    // entries for the rest of the run.
    LOG_INFO("rate prompt: the rate window is not available in this build");
    OnButton(rprRemindLater);
}

void cRatePrompt::SetOnClosed(cRatePromptHandler handler) {
    m_onClosed = std::move(handler);
}

void cRatePrompt::OnButton(eRatePromptResult result) {
    if (!m_showing)
        return;
    {
        cLockGuard lock(GetObjectTreeLock());
        // Both rate answers keep this true; the other two cases take it back. rprRateTapped is
        // also turned into rprRate, so the handler and the link test below see a single rate
        // answer.
        m_rated = true;
        int32_t answer = 0;
        switch (result) {
        case rprRateTapped:
            GetReportingAPI()->CustomEvent("Rate tapped");
            result = rprRate;
            break;
        case rprRemindLater:
            m_rated = false;
            GetReportingAPI()->CustomEvent("Remind Me Later tapped");
            answer = 1;
            break;
        case rprNoThanks:
            m_rated = false;
            m_declined = true;
            GetReportingAPI()->CustomEvent("No Thanks tapped");
            answer = 2;
            break;
        case rprRate:
            break;
        }
        {
            // The inner scope sends the event before the handler runs. The answer picks the first
            // parameter's value; with a level stored, parameter answer + 1 gets its first value
            // too, so "remind later" fills parameter 2. SetParam comes last because it substitutes
            // only in entries already made, not in the definition's value lists.
            cReportEvent event(kAnswerEvent);
            event.SetParamValue(0, answer);
            if (m_counter != -1) {
                event.SetParamValue(answer + 1, 0);
                event.SetParam("N", std::to_string(m_counter));
            }
        }
        // Emptying the member before the call lets the handler install a successor that is not
        // wiped afterwards. m_showing is still true meanwhile, so the handler cannot reopen the
        // prompt.
        cRatePromptHandler handler = std::move(m_onClosed);
        m_onClosed = nullptr;
        if (handler)
            handler(result);
        m_showing = false;
    }
    // The browser starts outside the lock: the object tree must not wait for
    // the shell.
    if (m_openLinkPending) {
        if (result == rprRate)
            OpenRateLink();
        m_openLinkPending = false;
    }
}

bool cRatePrompt::OpenRateLink() {
    LOG_INFO("rate prompt: opening the store's rate link");
    // The window has gone: without a browser the player would be left
    // wondering what the click did.
    if (GetStoreLinks()->Open(kRateLink))
        return true;
    TellLinkNotOpened();
    return false;
}

void cRatePrompt::ReadBlock(const std::u16string& record, cStream& stream, int32_t /*version*/) {
    // Read into locals first, so a short block never leaves some fields new and others old. The
    // counter is stored as unsigned; 0xFFFFFFFF comes back as -1.
    uint32_t counter = 0;
    bool rated = false;
    bool declined = false;
    if (!ReadU32(stream, counter) || !ReadBool(stream, rated) || !ReadBool(stream, declined)) {
        LOG_ERROR("rate prompt: the stored rate block is cut short; the prompt starts afresh");
        ResetBlock(record);
        return;
    }
    m_counter = static_cast<int32_t>(counter);
    m_rated = rated;
    m_declined = declined;
    m_onClosed = nullptr;
    m_showing = false;
}

void cRatePrompt::WriteBlock(const std::u16string& /*record*/, cStream& stream) {
    WriteU32(stream, static_cast<uint32_t>(m_counter));
    WriteBool(stream, m_rated);
    WriteBool(stream, m_declined);
}

void cRatePrompt::ResetBlock(const std::u16string& /*record*/) {
    // With the flag down, OnButton ignores an answer that a window still open gives later.
    m_showing = false;
    m_onClosed = nullptr;
    m_rated = false;
    m_counter = -1;
}
