/*
 * Keeps three containers in step with one block of the common profile record and turns what a read
 * brings in into report events. ReadBlock decodes into locals, moves them into the members and
 * then passes each reached name to CheckMilestone, the one place that adds to m_reported outside a
 * read. WriteBlock puts out the same sections in the order ReadBlock takes them, so the two must
 * change together, with a new kBlockVersion when the layout changes.
 */
#include "engine/profiles/ProgressTracker.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/ReportEvent.h"
#include "engine/profiles/ReportingAPI.h"

#include <cmath>

namespace {

// A name is at least its 4-byte length; a value entry adds its 4-byte amount.
constexpr uint32_t kNameBytes = 4;
constexpr uint32_t kValueBytes = 8;

bool ReadCount(cStream& stream, uint32_t& count, uint32_t entryBytes, const char* what) {
    if (!ReadU32(stream, count))
        return false;
    // Dividing the bytes left, rather than multiplying the count, cannot overflow 32 bits. With 10
    // bytes left and 4-byte entries, a count of 2 passes and 3 fails. This is only a lower bound:
    // longer names can still run out of bytes, which the entry reads must catch.
    if (count > stream.Remaining() / entryBytes) {
        LOG_ERROR("progress: %u %s with %u bytes left", count, what, stream.Remaining());
        return false;
    }
    return true;
}

bool ReadNameSet(cStream& stream, std::set<std::string>& names) {
    names.clear();
    uint32_t count = 0;
    if (!ReadCount(stream, count, kNameBytes, "names"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!ReadPackString(stream, name))
            return false;
        // Repeated names collapse in the set, so a later write may store a smaller count than was
        // read.
        names.insert(std::move(name));
    }
    return true;
}

bool ReadValues(cStream& stream, std::map<std::string, int32_t>& values) {
    values.clear();
    uint32_t count = 0;
    if (!ReadCount(stream, count, kValueBytes, "values"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        // The amount travels as unsigned and is cast both ways, so its bits survive: 0xFFFFFFFF is
        // held as -1 and written back as 0xFFFFFFFF.
        uint32_t amount = 0;
        if (!ReadPackString(stream, name) || !ReadU32(stream, amount))
            return false;
        // A repeated name keeps the last amount.
        values[name] = static_cast<int32_t>(amount);
    }
    return true;
}

void WriteNameSet(cStream& stream, const std::set<std::string>& names) {
    WriteU32(stream, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        WriteString(stream, name);
}

}  // namespace

cProgressTracker* GetProgressTracker() {
    return cProgressTracker::Get();
}

cProgressTracker::cProgressTracker() {
    GetProfileManager()->GetListeners().Register(kListenerId, this, true, false, kBlockVersion);
}

cProgressTracker::~cProgressTracker() = default;

void cProgressTracker::ReadBlock(const std::u16string& /*record*/, cStream& stream, int32_t version) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Read whole before anything changes, so a damaged block never leaves
    // half of it behind.
    std::set<std::string> reached;
    std::map<std::string, int32_t> values;
    std::set<std::string> reported;
    const bool withReported = version >= 1;
    // The order of these calls is the block's layout. A version 0 block ends after the values, so
    // the third read is skipped for it.
    if (!ReadNameSet(stream, reached) || !ReadValues(stream, values) ||
        (withReported && !ReadNameSet(stream, reported))) {
        LOG_ERROR("progress: the stored progress block is damaged; progress starts again");
        ResetBlock(std::u16string());
        return;
    }
    m_reached = std::move(reached);
    m_values = std::move(values);
    // An older block has no reported set: the names reported before stay
    // reported.
    if (withReported)
        m_reported = std::move(reported);
    // Runs after m_reported is in place, because CheckMilestone looks there to skip names reported
    // earlier. The value passed is exactly its threshold.
    for (const std::string& name : m_reached)
        CheckMilestone(name, 100.0f);
    // The event carries neither name nor amount: three stored values give three identical events.
    for (size_t i = 0; i < m_values.size(); ++i)
        GetReportingAPI()->EventById(kValueEvent);
}

void cProgressTracker::WriteBlock(const std::u16string& /*record*/, cStream& stream) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    WriteNameSet(stream, m_reached);
    WriteU32(stream, static_cast<uint32_t>(m_values.size()));
    for (const auto& [name, amount] : m_values) {
        WriteString(stream, name);
        WriteU32(stream, static_cast<uint32_t>(amount));
    }
    WriteNameSet(stream, m_reported);
}

void cProgressTracker::ResetBlock(const std::u16string& /*record*/) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_reached.clear();
    m_values.clear();
}

int32_t cProgressTracker::GetPlayTimeSlot(float totalSeconds) {
    if (!(totalSeconds > 0.0f))
        return 0;
    // Whole minutes, then whole half hours: 5400 s is 90 minutes and slot 3, 8999 s is 149 minutes
    // and slot 4, 9000 s is slot 5. The cap is applied while the slot is still a double, since
    // converting an infinite or huge one to int32_t would be undefined.
    const double minutes = std::floor(static_cast<double>(totalSeconds) / 60.0);
    const double slot = std::floor(minutes / 30.0);
    return slot >= kLastSlot ? kLastSlot : static_cast<int32_t>(slot);
}

void cProgressTracker::CheckMilestone(const std::string& name, float value) {
    // Not a number compares false too.
    if (!(value >= 100.0f))
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The insert is both test and record. The name counts as reported from here on, even if the
    // event below turns out invalid and is dropped.
    if (!m_reported.insert(name).second)
        return;
    // The destructor sends the event at the end of this function, before the lock declared above
    // it is released.
    cReportEvent event(kMilestoneEvent);
    event.SetParamText(GetPlayTimeSlot(GetReportingAPI()->GetTotalPlaySeconds()), name);
}

bool cProgressTracker::IsServiceAvailable(int32_t /*kind*/) const {
    return true;
}

// Hands out a copy made under the lock, so a caller can walk it while the tracker changes.
std::set<std::string> cProgressTracker::GetReached() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_reached;
}

std::map<std::string, int32_t> cProgressTracker::GetValues() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_values;
}

std::set<std::string> cProgressTracker::GetReported() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_reported;
}
