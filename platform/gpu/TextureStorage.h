#pragma once
// The CPU side of one texture: its format, size and one level of texels.
//
// Every GPU texture keeps its texels here. Loader threads create and fill the
// storage (Create, Lock, write, Unlock); the main thread, which owns the GL
// context, uploads what changed at the texture's next use (TakeUpload) and
// reads texels back for exports (ReadBgra).
//
// Thread rules. One mutex guards the fields; it is held only inside a call,
// never between Lock and Unlock, so the main thread never waits for a loader.
// Between Lock and Unlock the locking thread owns the bytes it was given:
// - a writing lock is exclusive: while it is held, other locks, Create,
//   Clear, TakeUpload and ReadBgra fail at once (TakeUpload simply reports
//   nothing to upload, so the upload happens at a later use);
// - read-only locks may overlap each other and uploads and readback, but not
//   a writing lock, Create or Clear.
// The TakeUpload callback runs under the mutex and must not call back into
// the same storage. Lock order: this mutex is a leaf; take no other lock
// inside it.

#include "core/FunctionRef.h"
#include "platform/gpu/BgraImage.h"
#include "platform/gpu/TextureFormats.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

enum eTextureLockFlags : uint32_t {
    TEXTURE_LOCK_READ_ONLY = 1,  // the texels are only read: nothing to upload afterwards
    // A writing lock whose changes are not marked for upload: for copying
    // back what the GPU drew into a render target, which the GL texture
    // already holds.
    TEXTURE_LOCK_NO_DIRTY = 2,
};

// What Lock gives: the texel (or block) at the rectangle's top-left corner
// and the distance in bytes between rows (block rows for DXT). The pitch is
// always the whole level's row pitch, whatever the rectangle.
struct sTextureLock {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
};

// The texels as the uploader sees them.
struct sTextureUpload {
    int format = PIXEL_FORMAT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    std::span<const uint8_t> bytes;  // the whole level
    sTexelRect dirty;                // what changed since the last upload
};

class cTextureStorage {
public:
    cTextureStorage() = default;
    cTextureStorage(const cTextureStorage&) = delete;
    cTextureStorage& operator=(const cTextureStorage&) = delete;

    // A zero-filled level (undefined texels when start is Overwritten). A
    // zero width or height makes an empty texture (no texels, true). False
    // (logged), leaving the storage empty, for a format that cannot be a
    // texture or a size above the limits (TextureFormats.h); false also while
    // the storage is locked.
    bool Create(int format, uint32_t width, uint32_t height, eTexelStart start = eTexelStart::Zeroed);
    // Create, then copy the texels: rows sourcePitch bytes apart (0 means
    // tightly packed; block rows for DXT). False (logged, storage empty) when
    // the pitch is below a row or the bytes end before the last row.
    bool CreateFromPixels(int format, uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                          uint32_t sourcePitch);
    // Back to the empty state (format unknown, no texels). False while locked.
    bool Clear();

    int GetFormat() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    // Bytes between rows (block rows for DXT) of the level.
    uint32_t GetPitch() const;
    uint64_t GetByteSize() const;
    bool IsEmpty() const;

    // Locks the whole level (rect null) or a rectangle of it. For DXT the
    // rectangle's left and top must be multiples of 4 and its right and
    // bottom multiples of 4 or the level's edge; for YUY2 left must be even.
    // An empty storage gives false without a log line (callers test for it);
    // a bad rectangle or a second lock that conflicts gives false and logs.
    bool Lock(sTextureLock& out, const sTexelRect* rect = nullptr, uint32_t flags = 0);
    // Ends the lock; a writing lock marks its rectangle for upload. False
    // (logged) when nothing is locked.
    bool Unlock();
    bool IsLocked() const;

    // True when texels changed since the last upload (and after Create).
    bool IsDirty() const;
    sTexelRect GetDirtyRect() const;
    // Counts every change that needs an upload (a writing unlock, Create,
    // Clear, MarkDirty); an uploader may compare it with what it uploaded.
    uint64_t GetVersion() const;
    // Asks for a full upload again, as after the GL texture was lost.
    void MarkDirty();

    // Main thread: when the storage is dirty and not write-locked, calls
    // upload with the texels; when upload returns true the storage is clean.
    // True when upload ran and succeeded. With maxRows the dirty rectangle
    // is offered from its top in a band of at most that many rows (for a
    // block format a multiple of four, at least four), and the rows below
    // the band stay dirty for a later call: a large texture can go up in
    // parts.
    bool TakeUpload(cFunctionRef<bool(const sTextureUpload&)> upload, uint32_t maxRows = UINT32_MAX);
    // The same, converting the dirty rectangle to tightly packed BGRA for
    // the uploader: bgra gets rect.Width() x rect.Height() texels.
    bool TakeUploadBgra(std::vector<uint8_t>& bgra, sTexelRect& rect);

    // The whole level as BGRA; false (empty image) for an empty storage or
    // while write-locked.
    bool ReadBgra(sBgraImage& out) const;
    // The level scaled to width x height; empty on failure.
    sBgraImage ScaledCopy(uint32_t width, uint32_t height, eScaleFilter filter) const;

private:
    bool CreateLocked(int format, uint32_t width, uint32_t height, eTexelStart start);
    void ResetLocked();
    void AddDirty(const sTexelRect& rect);

    mutable std::mutex m_mutex;
    int m_format = PIXEL_FORMAT_UNKNOWN;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_pitch = 0;
    // Growing the texels leaves new bytes as they come (no value
    // initialisation); Create zeroes them unless told they are overwritten.
    template <typename T>
    struct sUninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = sUninitialisedAllocator<U>;
        };
        using std::allocator<T>::allocator;
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<uint8_t, sUninitialisedAllocator<uint8_t>> m_texels;
    bool m_writeLocked = false;
    int m_readLocks = 0;
    bool m_lockMarksDirty = false;
    sTexelRect m_lockRect;
    sTexelRect m_dirty;
    uint64_t m_version = 0;
};
