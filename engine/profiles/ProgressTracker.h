#pragma once
// Progress values of the installation, kept for reporting: the progress
// names that reached their milestone, a 32-bit amount per name (carried and
// written back, never interpreted here) and the names already reported with
// the milestone event. They are listener block 1 (version 1) of the common
// record of "profiles.data"; reading the block reports event 1000012 for each
// reached name not yet reported and event 1000013 once per stored value.
//
// Block 1 payload (little-endian; names are raw bytes without terminator, in
// ascending byte order):
//   u32 count, then per reached name: u32 length, bytes
//   u32 count, then per value: u32 length, bytes, 4-byte amount
//   u32 count, then per reported name: u32 length, bytes (version 1 and up)
// Every count and length is checked against the bytes left. A damaged block
// is logged and resets the tracker (the reported names stay, so nothing is
// reported twice).
//
// Threads: m_lock guards the three containers for the whole of every
// operation; it is recursive because the milestone check runs inside the
// block read. Reporting runs under it and takes no lock of its own.

#include "core/Singleton.h"
#include "engine/profiles/ProfileListener.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

class cProgressTracker : public cSingleton<cProgressTracker>, public cProfileListener {
public:
    static constexpr int32_t kListenerId = 1;
    static constexpr int32_t kBlockVersion = 1;
    static constexpr int32_t kMilestoneEvent = 1000012;
    static constexpr int32_t kValueEvent = 1000013;
    // One parameter of the milestone event per half hour of play; the last
    // takes everything from 150 minutes on.
    static constexpr int32_t kLastSlot = 5;

    cProgressTracker();
    ~cProgressTracker() override;

    void ReadBlock(const std::u16string& record, cStream& stream, int32_t version);
    void WriteBlock(const std::u16string& record, cStream& stream);
    // Forgets reached names and values; the reported names stay.
    void ResetBlock(const std::u16string& record);

    void Read(const std::u16string& name, cStream& stream, int32_t blockVersion) override {
        ReadBlock(name, stream, blockVersion);
    }
    void Write(const std::u16string& name, cStream& stream) override { WriteBlock(name, stream); }
    void Reset(const std::u16string& name) override { ResetBlock(name); }

    // Reports the name's milestone once, when the value reaches 100, in the
    // slot of the total play time.
    void CheckMilestone(const std::string& name, float value);
    // The slot (parameter position) of the milestone event for a total play
    // time.
    static int32_t GetPlayTimeSlot(float totalSeconds);

    // The options window asks; every kind is available here.
    bool IsServiceAvailable(int32_t kind) const;

    std::set<std::string> GetReached() const;
    std::map<std::string, int32_t> GetValues() const;
    std::set<std::string> GetReported() const;

private:
    std::set<std::string> m_reached;
    std::map<std::string, int32_t> m_values;
    mutable std::recursive_mutex m_lock;
    std::set<std::string> m_reported;
};

cProgressTracker* GetProgressTracker();
