/*
 * Holds one level of texels in system memory and tracks which rectangle still has to reach the
 * GPU. Creation sizes m_texels and marks the level dirty; a writing Lock records its rectangle,
 * Unlock merges it into m_dirty, and TakeUpload offers that to a callback and shrinks it on
 * success. CreateLocked, ResetLocked and AddDirty expect the non-recursive m_mutex to be held
 * already. The lock flags outlive the calls, so they, not the mutex, keep the vector from being
 * freed under a caller's pointer.
 */
#include "platform/gpu/TextureStorage.h"

#include "core/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// The level's own edge passes as well, since the last block may be cut off: on a 10-wide level
// with step 4, 8 and 10 pass and 6 does not.
bool IsAligned(uint32_t value, uint32_t step, uint32_t edge) {
    return value % step == 0 || value == edge;
}

}  // namespace

bool cTextureStorage::Create(int format, uint32_t width, uint32_t height, eTexelStart start) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return CreateLocked(format, width, height, start);
}

// Needs m_mutex held, so that CreateFromPixels can create and copy under one guard. A refusal
// because of locks keeps the old texels; later failures leave the storage reset.
bool cTextureStorage::CreateLocked(int format, uint32_t width, uint32_t height, eTexelStart start) {
    if (m_writeLocked || m_readLocks > 0) {
        LOG_ERROR("texture: cannot create while the texels are locked");
        return false;
    }
    // The reset comes before the size check, so a refused size still drops the old level. It also
    // supplies the version step for this create.
    ResetLocked();
    uint64_t bytes = 0;
    if (!CheckTextureSize(format, width, height, bytes, "texture"))
        return false;
    m_format = format;
    if (bytes == 0)
        return true;
    m_width = width;
    m_height = height;
    m_pitch = uint32_t(GetRowPitch(format, width));
    if (start == eTexelStart::Zeroed)
        m_texels.assign(bytes, 0);
    else
        m_texels.resize(bytes);
    m_dirty = sTexelRect{0, 0, width, height};
    return true;
}

bool cTextureStorage::CreateFromPixels(int format, uint32_t width, uint32_t height,
                                       std::span<const uint8_t> pixels, uint32_t sourcePitch) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Every byte of the level is copied below: no zeroing first.
    if (!CreateLocked(format, width, height, eTexelStart::Overwritten))
        return false;
    if (m_texels.empty())
        return true;
    const uint64_t pitch = sourcePitch ? sourcePitch : m_pitch;
    const uint32_t rows = GetRowCount(format, height);
    // The last row needs only m_pitch bytes, not a full source pitch: 4 rows of 64 bytes spaced
    // 100 apart need 3 * 100 + 64 = 364 bytes.
    if (pitch < m_pitch || (rows - 1) * pitch + m_pitch > pixels.size()) {
        LOG_ERROR("texture: %zu bytes with pitch %llu do not hold a %u x %u %s image", pixels.size(),
                  static_cast<unsigned long long>(pitch), width, height, GetPixelFormatName(format));
        // CreateLocked has already marked the unfilled level dirty; without this reset its
        // undefined texels would be uploaded.
        ResetLocked();
        return false;
    }
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(m_texels.data() + size_t(row) * m_pitch, pixels.data() + row * pitch, m_pitch);
    return true;
}

bool cTextureStorage::Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_writeLocked || m_readLocks > 0) {
        LOG_ERROR("texture: cannot clear while the texels are locked");
        return false;
    }
    ResetLocked();
    return true;
}

// Needs m_mutex held and no lock outstanding. The version goes up rather than back to 0, so an
// uploader comparing versions notices the change.
void cTextureStorage::ResetLocked() {
    m_format = PIXEL_FORMAT_UNKNOWN;
    m_width = m_height = m_pitch = 0;
    m_texels.clear();
    m_texels.shrink_to_fit();
    m_dirty = sTexelRect{};
    ++m_version;
}

int cTextureStorage::GetFormat() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_format;
}

uint32_t cTextureStorage::GetWidth() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_width;
}

uint32_t cTextureStorage::GetHeight() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_height;
}

uint32_t cTextureStorage::GetPitch() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pitch;
}

uint64_t cTextureStorage::GetByteSize() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_texels.size();
}

bool cTextureStorage::IsEmpty() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_texels.empty();
}

// The checks come before m_writeLocked or m_readLocks is touched, so a refused lock needs no
// Unlock and leaves out.bits null.
bool cTextureStorage::Lock(sTextureLock& out, const sTexelRect* rect, uint32_t flags) {
    out = sTextureLock{};
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_texels.empty())
        return false;
    const bool readOnly = (flags & TEXTURE_LOCK_READ_ONLY) != 0;
    if (m_writeLocked || (!readOnly && m_readLocks > 0)) {
        LOG_ERROR("texture: lock refused, the texels are already locked");
        return false;
    }
    const sTexelRect area = rect ? *rect : sTexelRect{0, 0, m_width, m_height};
    if (area.IsEmpty() || area.right > m_width || area.bottom > m_height) {
        LOG_ERROR("texture: lock rectangle (%u, %u, %u, %u) outside the %u x %u level", area.left, area.top,
                  area.right, area.bottom, m_width, m_height);
        return false;
    }
    size_t offset = 0;
    if (IsBlockCompressed(m_format)) {
        if (!IsAligned(area.left, 4, ~0u) || !IsAligned(area.top, 4, ~0u) ||
            !IsAligned(area.right, 4, m_width) || !IsAligned(area.bottom, 4, m_height)) {
            LOG_ERROR("texture: lock rectangle (%u, %u, %u, %u) is not on %s block edges", area.left,
                      area.top, area.right, area.bottom, GetPixelFormatName(m_format));
            return false;
        }
        // m_pitch spans a row of blocks here, so both coordinates are divided by 4 first: with
        // 8-byte blocks and a pitch of 128, left 4 and top 8 give 2 * 128 + 1 * 8 = 264.
        offset = size_t(area.top / 4) * m_pitch + size_t(area.left / 4) * GetBytesPerBlock(m_format);
    } else if (m_format == PIXEL_FORMAT_YUY2) {
        // YUY2 packs two neighbouring texels into four bytes with shared chroma, so an odd column
        // would start inside a pair.
        if (area.left % 2 != 0) {
            LOG_ERROR("texture: YUY2 lock rectangle must start on an even column, not %u", area.left);
            return false;
        }
        offset = size_t(area.top) * m_pitch + size_t(area.left) * 2;
    } else {
        offset = size_t(area.top) * m_pitch + size_t(area.left) * GetBytesPerTexel(m_format);
    }
    if (readOnly) {
        ++m_readLocks;
    } else {
        m_writeLocked = true;
        m_lockMarksDirty = (flags & TEXTURE_LOCK_NO_DIRTY) == 0;
        m_lockRect = area;
    }
    out.bits = m_texels.data() + offset;
    out.pitch = m_pitch;
    return true;
}

// Needs no handle: a writing lock and read locks never coexist, so the state alone tells which
// kind ends. Readers are only counted, and writers stay shut out until the last one unlocks.
bool cTextureStorage::Unlock() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_writeLocked) {
        m_writeLocked = false;
        if (m_lockMarksDirty) {
            AddDirty(m_lockRect);
            ++m_version;
        }
        return true;
    }
    if (m_readLocks > 0) {
        --m_readLocks;
        return true;
    }
    LOG_ERROR("texture: unlock without a lock");
    return false;
}

bool cTextureStorage::IsLocked() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_writeLocked || m_readLocks > 0;
}

// Keeps one bounding rectangle, so rows 0..4 and 96..100 merge to 0..100. An empty m_dirty is
// replaced, because merging with its coordinates could stretch the result.
void cTextureStorage::AddDirty(const sTexelRect& rect) {
    if (m_dirty.IsEmpty()) {
        m_dirty = rect;
        return;
    }
    m_dirty.left = std::min(m_dirty.left, rect.left);
    m_dirty.top = std::min(m_dirty.top, rect.top);
    m_dirty.right = std::max(m_dirty.right, rect.right);
    m_dirty.bottom = std::max(m_dirty.bottom, rect.bottom);
}

bool cTextureStorage::IsDirty() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return !m_dirty.IsEmpty();
}

sTexelRect cTextureStorage::GetDirtyRect() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_dirty;
}

uint64_t cTextureStorage::GetVersion() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_version;
}

void cTextureStorage::MarkDirty() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_texels.empty())
        return;
    m_dirty = sTexelRect{0, 0, m_width, m_height};
    ++m_version;
}

bool cTextureStorage::TakeUpload(cFunctionRef<bool(const sTextureUpload&)> upload, uint32_t maxRows) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_writeLocked || m_dirty.IsEmpty() || m_texels.empty())
        return false;
    sTexelRect band = m_dirty;
    // The lower bound makes every successful call progress: for a block format, maxRows 10 gives 8
    // and 2 gives 4.
    const uint32_t rows = IsBlockCompressed(m_format) ? std::max(4u, maxRows & ~3u) : std::max(1u, maxRows);
    if (rows < band.Height())
        band.bottom = band.top + rows;
    sTextureUpload view;
    view.format = m_format;
    view.width = m_width;
    view.height = m_height;
    view.pitch = m_pitch;
    view.bytes = m_texels;
    view.dirty = band;
    if (!upload(view))
        return false;
    if (band.bottom < m_dirty.bottom)
        m_dirty.top = band.bottom;
    else
        m_dirty = sTexelRect{};
    return true;
}

// The storage counts as clean once the conversion succeeds, before the caller has sent bgra
// anywhere; a caller whose own upload then fails needs MarkDirty.
bool cTextureStorage::TakeUploadBgra(std::vector<uint8_t>& bgra, sTexelRect& rect) {
    return TakeUpload([&](const sTextureUpload& view) {
        bgra.resize(size_t(view.dirty.Width()) * view.dirty.Height() * 4);
        rect = view.dirty;
        return ConvertToBgra(view.format, view.bytes, view.pitch, view.width, view.height, view.dirty,
                             bgra.data(), 0);
    });
}

bool cTextureStorage::ReadBgra(sBgraImage& out) const {
    out = sBgraImage{};
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_texels.empty())
        return false;
    if (m_writeLocked) {
        LOG_ERROR("texture: readback refused while the texels are locked for writing");
        return false;
    }
    if (!out.Allocate(m_width, m_height))
        return false;
    if (!ConvertToBgra(m_format, m_texels, m_pitch, m_width, m_height, sTexelRect{0, 0, m_width, m_height},
                       out.pixels.data(), 0)) {
        out = sBgraImage{};
        return false;
    }
    return true;
}

// ReadBgra releases the mutex on return, so the scaling works on a private copy without holding up
// other threads.
sBgraImage cTextureStorage::ScaledCopy(uint32_t width, uint32_t height, eScaleFilter filter) const {
    sBgraImage image;
    if (!ReadBgra(image))
        return {};
    return ScaleBgra(image, width, height, filter);
}
