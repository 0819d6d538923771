#include "platform/gpu/GlBackend.h"

#include "core/Log.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/TextureFormats.h"

#include <epoxy/gl.h>

#include <cstring>

// The backend's textures: render targets made at first use, textures sent
// from their processor copies (into the storage of a released texture of
// the same size where one is kept), pixels read back, and GL names released.

bool cGlBackend::EnsureRenderTarget(cGpuTexture* target) {
    sGpuTextureHandles& h = target->Handles();
    if (h.framebuffer)
        return true;
    glGenTextures(1, &h.texture);
    glBindTexture(GL_TEXTURE_2D, h.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->GetWidth(), target->GetHeight(), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenRenderbuffers(1, &h.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, h.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target->GetWidth(), target->GetHeight());
    glGenFramebuffers(1, &h.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, h.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, h.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, h.depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, m_boundFramebuffer);
    // The texture unit binding changed behind the cache.
    for (uint32_t& bound : m_boundTexture)
        bound = 0;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LOG_ERROR("render target of %dx%d incomplete (0x%x)", target->GetWidth(), target->GetHeight(),
                  status);
        return false;
    }
    return true;
}

bool cGlBackend::EnsureTexture(cGpuTexture* texture, int unit, uint32_t maxRows) {
    if (texture->IsRenderTarget())
        return EnsureRenderTarget(texture);
    cTextureStorage& storage = texture->GetStorage();
    sGpuTextureHandles& h = texture->Handles();
    if (!h.texture) {
        h.width = texture->GetWidth();
        h.height = texture->GetHeight();
        // A kept texture of this size already has its storage; all of it is
        // sent again below before anything samples it.
        h.texture = m_spareTextures.Take(h.width, h.height);
        const bool made = h.texture == 0;
        if (made)
            glGenTextures(1, &h.texture);
        SelectUnit(unit);
        glBindTexture(GL_TEXTURE_2D, h.texture);
        m_boundTexture[unit] = h.texture;
        if (made) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, h.width, h.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         nullptr);
            // One level: no mipmap filter can ever reach a missing level.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        storage.MarkDirty();
        h.uploadedVersion = ~0ull;
        h.solid = true;
    }
    uint64_t version = storage.GetVersion();
    if (version == h.uploadedVersion)
        return true;
    // Solid only as first filled, perhaps band by band: a texture that
    // changes after that (a movie, a drawn-on picture) is not scanned again.
    const bool filling = h.uploadedVersion == ~0ull;
    if (!filling)
        h.solid = false;
    auto upload = [&](const sTextureUpload& view) {
        const sTexelRect& rect = view.dirty;
        // BGRA texels go up straight from the storage, rows at its pitch;
        // other formats are converted into BGRA first.
        const bool direct = view.format == PIXEL_FORMAT_A8R8G8B8 && view.pitch % 4 == 0;
        const uint8_t* texels = nullptr;
        if (direct) {
            texels = view.bytes.data() + size_t(rect.top) * view.pitch + size_t(rect.left) * 4;
        } else {
            m_uploadBytes.resize(size_t(rect.Width()) * rect.Height() * 4);
            if (!ConvertToBgra(view.format, view.bytes, view.pitch, view.width, view.height, rect,
                               m_uploadBytes.data(), 0))
                return false;
            texels = m_uploadBytes.data();
        }
        SelectUnit(unit);
        if (m_boundTexture[unit] != h.texture) {
            glBindTexture(GL_TEXTURE_2D, h.texture);
            m_boundTexture[unit] = h.texture;
        }
        if (direct)
            glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(view.pitch / 4));
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.Width(), rect.Height(), GL_BGRA,
                        GL_UNSIGNED_BYTE, texels);
        if (direct)
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (filling)
            h.solid = h.solid &&
                      (!HasAlpha(view.format) || IsBgraSolid(texels, rect.Width(), rect.Height(),
                                                             direct ? view.pitch : size_t(rect.Width()) * 4));
        return true;
    };
    storage.TakeUpload(upload, maxRows);
    if (!storage.IsDirty())
        h.uploadedVersion = version;
    return true;
}

bool cGlBackend::ReadPixels(cGpuTexture* target, const sGpuRect& rect, std::vector<uint8_t>& bgra) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    bgra.clear();
    if (w <= 0 || h <= 0)
        return true;
    uint32_t framebuffer = m_backFramebuffer;
    int targetHeight = m_backHeight;
    if (target) {
        if (!EnsureRenderTarget(target))
            return false;
        framebuffer = target->Handles().framebuffer;
        targetHeight = target->GetHeight();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    bgra.resize(static_cast<size_t>(w) * h * 4);
    // Render targets are stored top row first; the back buffer bottom row first.
    int y = target ? rect.top : targetHeight - rect.bottom;
    glReadPixels(rect.left, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_boundFramebuffer);
    if (!target) {
        size_t row = static_cast<size_t>(w) * 4;
        std::vector<uint8_t> swap(row);
        for (int i = 0; i < h / 2; ++i) {
            uint8_t* a = bgra.data() + i * row;
            uint8_t* b = bgra.data() + (h - 1 - i) * row;
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
    }
    return glGetError() == GL_NO_ERROR;
}

void cGlBackend::ReleaseHandles(const std::vector<sGpuTextureHandles>& textures,
                                const std::vector<uint32_t>& buffers) {
    for (const sGpuTextureHandles& h : textures) {
        for (uint32_t& bound : m_boundTexture)
            if (bound == h.texture)
                bound = 0;
        if (h.framebuffer == m_boundFramebuffer && h.framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_backFramebuffer);
            m_boundFramebuffer = m_backFramebuffer;
            m_boundTarget = nullptr;
            m_targetDirty = true;
        }
        if (h.framebuffer)
            glDeleteFramebuffers(1, &h.framebuffer);
        if (h.depthStencil)
            glDeleteRenderbuffers(1, &h.depthStencil);
        // Only uploaded textures record a size: a render target's texture goes.
        if (h.texture && h.width > 0) {
            for (GLuint name : m_spareTextures.Keep(h.texture, h.width, h.height))
                glDeleteTextures(1, &name);
        } else if (h.texture) {
            glDeleteTextures(1, &h.texture);
        }
    }
    for (uint32_t name : buffers) {
        if (m_boundVertexBuffer == name)
            m_boundVertexBuffer = 0;
        if (m_layoutBuffer == name) {
            m_layoutBuffer = 0;
            m_layoutOwner = nullptr;
        }
        if (m_boundIndexBuffer == name)
            m_boundIndexBuffer = 0;
        glDeleteBuffers(1, &name);
    }
}
