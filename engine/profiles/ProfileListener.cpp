/*
 * Frames listener data in save records as blocks with an id, a version and a size. Writing goes
 * through a buffer per block to learn its size; reading checks each size, gives known ids their
 * bytes and remembers who was served. Damage stops the reading but not the final reset, so each
 * listener in the record's map ends up either read or reset.
 */
#include "engine/profiles/ProfileListener.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/profiles/SaveRecord.h"

#include <set>

namespace {

// Block lists carry counts only from this record format on, block versions
// from the next.
constexpr int32_t kFirstFormatWithBlocks = 102;
constexpr int32_t kFirstFormatWithBlockVersions = 103;

}  // namespace

void cProfileListeners::Register(int32_t id, cProfileListener* listener, bool forCommon, bool forProfiles,
                                 int32_t blockVersion) {
    if (!listener) {
        LOG_ERROR("profile listener %d registered without a listener", id);
        return;
    }
    // One listener may go into both maps and can then tell the records apart by name; registering
    // an id again replaces its entry.
    if (forCommon)
        m_common[id] = sEntry{listener, blockVersion};
    if (forProfiles)
        m_profiles[id] = sEntry{listener, blockVersion};
}

const std::map<int32_t, cProfileListeners::sEntry>& cProfileListeners::GetMap(
    const std::u16string& name) const {
    return name.empty() ? m_common : m_profiles;
}

std::map<int32_t, cProfileListeners::sEntry>& cProfileListeners::MapFor(const std::u16string& name) {
    return name.empty() ? m_common : m_profiles;
}

void cProfileListeners::WriteBlocks(const std::u16string& name, cStream& stream) {
    const auto& listeners = MapFor(name);
    WriteU32(stream, static_cast<uint32_t>(listeners.size()));
    for (const auto& [id, entry] : listeners) {
        // The size goes out ahead of the bytes, so the block is first collected in memory. A
        // 5-byte block takes 17 bytes in the record: 12 of header, then the data.
        cMemoryStream block;
        entry.listener->Write(name, block);
        WriteU32(stream, static_cast<uint32_t>(id));
        WriteU32(stream, static_cast<uint32_t>(entry.blockVersion));
        WriteU32(stream, block.GetSize());
        if (block.GetSize() > 0)
            stream.Write(block.GetData(), block.GetSize());
    }
}

bool cProfileListeners::ReadBlocks(const std::u16string& name, cStream& stream, int32_t format) {
    const auto& listeners = MapFor(name);
    const bool versioned = format >= kFirstFormatWithBlockVersions;
    // The id, the version when stored, and the size: the least a block takes.
    const uint32_t blockHeader = versioned ? 12 : 8;
    std::set<int32_t> seen;
    bool intact = true;

    uint32_t count = 0;
    // Below format 102 no count is read and it stays 0, so every listener of the map is reset.
    if (format >= kFirstFormatWithBlocks && !ReadU32(stream, count)) {
        LOG_ERROR("%s: the listener block count is cut off", RecordLabel(name).c_str());
        intact = false;
    } else if (count > stream.Remaining() / blockHeader) {
        // With 30 bytes left, a versioned record can hold at most 2 blocks (30 / 12), so a count
        // of 3 is refused before the loop.
        LOG_ERROR("%s: %u listener blocks cannot fit in the %u bytes left", RecordLabel(name).c_str(), count,
                  stream.Remaining());
        intact = false;
        count = 0;
    }
    for (uint32_t i = 0; intact && i < count; ++i) {
        uint32_t id = 0, version = 0, size = 0;
        if (!ReadU32(stream, id) || (versioned && !ReadU32(stream, version)) || !ReadU32(stream, size)) {
            LOG_ERROR("%s: listener block %u is cut off", RecordLabel(name).c_str(), i);
            intact = false;
            break;
        }
        if (size > stream.Remaining()) {
            LOG_ERROR("%s: listener block %u (id %d) of %u bytes with %u bytes left",
                      RecordLabel(name).c_str(), i, static_cast<int32_t>(id), size, stream.Remaining());
            intact = false;
            break;
        }
        // Each listener gets a stream of its own block only, so one that
        // reads more or less than it wrote cannot shift the blocks after it.
        cMemoryStream block;
        block.SetSize(size);
        if (size > 0 && (block.GetSize() != size || stream.Read(block.GetData(), size) != size)) {
            LOG_ERROR("%s: listener block %u is cut off", RecordLabel(name).c_str(), i);
            intact = false;
            break;
        }
        block.Seek(0, eSeekOrigin::Start);
        // The block's bytes are already consumed, so skipping an unknown id leaves the stream at
        // the next header.
        const auto found = listeners.find(static_cast<int32_t>(id));
        if (found == listeners.end())
            continue;
        // An empty block still counts as read and avoids the reset; version is 0 for format 102.
        found->second.listener->Read(name, block, static_cast<int32_t>(version));
        seen.insert(found->first);
    }
    // A listener without a block must not keep another record's data.
    if (seen.size() < listeners.size())
        for (const auto& [id, entry] : listeners)
            if (!seen.count(id))
                entry.listener->Reset(name);
    // Blocks read before the damage stay applied; false does not undo them.
    return intact;
}

void cProfileListeners::Reset(const std::u16string& name) {
    for (const auto& [id, entry] : MapFor(name))
        entry.listener->Reset(name);
}
