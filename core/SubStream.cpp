#include "core/SubStream.h"

#include <algorithm>
#include <limits>

#include "core/Log.h"

namespace {

// Seeks base to an absolute position that may lie beyond the signed 32-bit
// reach of one Seek (windows deep inside a pack of more than 2 GiB).
bool SeekAbsolute(cStream& base, uint32_t position) {
    constexpr uint32_t kStep = std::numeric_limits<int32_t>::max();
    uint32_t reached = base.Seek(static_cast<int32_t>(std::min(position, kStep)), eSeekOrigin::Start);
    if (position > kStep && reached == kStep)
        reached = base.Seek(static_cast<int32_t>(position - kStep), eSeekOrigin::Current);
    return reached == position;
}

}  // namespace

cSubStream::cSubStream(cStream& base, uint32_t offset, uint32_t size)
    : m_offset(offset), m_size(size), m_base(base) {}

uint32_t cSubStream::Read(void* buffer, uint32_t count) {
    const uint32_t n = std::min(count, m_size - m_position);
    if (n == 0)
        return 0;
    const uint64_t where = uint64_t(m_offset) + m_position;
    if (where > 0xFFFFFFFFu || !SeekAbsolute(m_base, static_cast<uint32_t>(where))) {
        LOG_ERROR("stream window: offset 0x%llx lies outside its base stream",
                  static_cast<unsigned long long>(where));
        return 0;
    }
    const uint32_t got = m_base.Read(buffer, n);
    m_position += got;
    return got;
}

uint32_t cSubStream::Seek(int32_t offset, eSeekOrigin origin) {
    m_position = ResolveSeek(offset, origin, m_position, m_size, "stream window");
    return m_position;
}
