#pragma once
// cFrameTarget: where a decoded movie frame is written, either the top level
// of a texture (locked on first use, unlocked by the owner after the frame)
// or a plain memory picture (tools and tests need no graphics device).
//
// Main thread only (the texture lock belongs to the graphics thread).

#include <cstdint>

class cDirectXTexture;

// What a converter writes into the target's texels.
enum class eFrameTargetKind : int {
    Colour = 1,  // red, green and blue; the alpha byte kept
    Alpha = 2,   // the alpha byte from luma; red, green and blue kept
    Opaque = 3,  // red, green and blue with alpha 255 (YUV pairs on a YUY2 texture)
    // Red, green and blue rounded to nearest with alpha 255: the very texels
    // a YUY2 texture's upload gives, written without the round trip.
    OpaqueRounded = 4,
};

struct sFrameLockedRect {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
};

class cFrameTarget {
public:
    cFrameTarget() = default;
    ~cFrameTarget();
    cFrameTarget(const cFrameTarget&) = delete;
    cFrameTarget& operator=(const cFrameTarget&) = delete;

    // The texture is not owned; a pending lock on the previous one is released.
    void SetTexture(cDirectXTexture* texture);
    cDirectXTexture* GetTexture() const { return m_texture; }
    // A memory picture of width x height texels in the engine format, rows
    // pitch bytes apart (not owned).
    void SetMemory(uint8_t* bits, uint32_t pitch, int width, int height, int format);

    void SetKind(eFrameTargetKind kind) { m_kind = kind; }
    eFrameTargetKind GetKind() const { return m_kind; }

    // The image rectangle frames may fill, and the texel format.
    int GetImageWidth() const;
    int GetImageHeight() const;
    int GetFormat() const;

    // Locks the texture on first use; false when there is nothing to write to.
    bool GetLockedRect(sFrameLockedRect& rect);
    // Unlocks the texture when a converter locked it.
    void Unlock();
    bool IsLocked() const { return m_locked; }

private:
    cDirectXTexture* m_texture = nullptr;
    sFrameLockedRect m_rect;
    eFrameTargetKind m_kind = eFrameTargetKind::Opaque;
    bool m_locked = false;
    // The memory picture, when there is no texture.
    uint8_t* m_memoryBits = nullptr;
    uint32_t m_memoryPitch = 0;
    int m_memoryWidth = 0;
    int m_memoryHeight = 0;
    int m_memoryFormat = 0;
    uint32_t m_lockedRows = 0;
};
