/*
 * Gives the converters one view of either a texture or a memory picture. The texture is locked on
 * the first GetLockedRect, and later calls return the same rectangle until Unlock. Setting a
 * texture drops the memory picture, and the other way round.
 */
#include "engine/video/FrameTarget.h"

#include "engine/graphics/Texture.h"

cFrameTarget::~cFrameTarget() {
    Unlock();
}

void cFrameTarget::SetTexture(cDirectXTexture* texture) {
    // A null texture equals the stored one while memory is in use, so that case must go on and
    // drop the memory picture.
    if (texture == m_texture && !m_memoryBits)
        return;
    // Comes before m_texture changes, or the old texture would stay locked.
    Unlock();
    m_texture = texture;
    m_memoryBits = nullptr;
}

void cFrameTarget::SetMemory(uint8_t* bits, uint32_t pitch, int width, int height, int format) {
    Unlock();
    m_texture = nullptr;
    m_memoryBits = bits;
    m_memoryPitch = pitch;
    m_memoryWidth = width;
    m_memoryHeight = height;
    m_memoryFormat = format;
}

int cFrameTarget::GetImageWidth() const {
    if (m_texture)
        return m_texture->GetWidth();
    return m_memoryBits ? m_memoryWidth : 0;
}

int cFrameTarget::GetImageHeight() const {
    if (m_texture) {
        // With 270 rows in the texture and 256 in the lock, the result is 256.
        int height = m_texture->GetHeight();
        // Once locked, rows past the level cannot be written.
        if (m_locked && static_cast<uint32_t>(height) > m_lockedRows)
            height = static_cast<int>(m_lockedRows);
        return height;
    }
    return m_memoryBits ? m_memoryHeight : 0;
}

int cFrameTarget::GetFormat() const {
    if (m_texture)
        return m_texture->GetFormat();
    return m_memoryBits ? m_memoryFormat : 0;
}

bool cFrameTarget::GetLockedRect(sFrameLockedRect& rect) {
    if (!m_texture) {
        if (!m_memoryBits)
            return false;
        rect = {m_memoryBits, m_memoryPitch};
        return true;
    }
    if (!m_locked) {
        uint32_t pitch = 0, rows = 0;
        uint8_t* bits = m_texture->Lock(pitch, rows);
        if (!bits)
            return false;
        m_rect = {bits, pitch};
        m_lockedRows = rows;
        m_locked = true;
    }
    rect = m_rect;
    return true;
}

void cFrameTarget::Unlock() {
    if (m_locked && m_texture)
        m_texture->Unlock();
    m_locked = false;
    m_rect = {};
}
