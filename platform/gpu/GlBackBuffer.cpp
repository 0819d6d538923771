#include "platform/gpu/GlBackend.h"

#include "core/Letterbox.h"
#include "core/Log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

// The back buffer and its present: the device draws at the size it was
// given, into the window while the window's drawable has that size, else
// into a framebuffer of its own that Present shows letterboxed in whatever
// size the drawable has now.

void cGlBackend::DestroyBackBuffer() {
    if (m_boundFramebuffer == m_ownFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_boundFramebuffer = 0;
    }
    if (m_ownFramebuffer)
        glDeleteFramebuffers(1, &m_ownFramebuffer);
    if (m_backColour)
        glDeleteRenderbuffers(1, &m_backColour);
    if (m_backDepthStencil)
        glDeleteRenderbuffers(1, &m_backDepthStencil);
    m_backFramebuffer = m_ownFramebuffer = m_backColour = m_backDepthStencil = 0;
}

bool cGlBackend::MakeBackBuffer() {
    DestroyBackBuffer();
    glGenRenderbuffers(1, &m_backColour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_backColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_backWidth, m_backHeight);
    glGenRenderbuffers(1, &m_backDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_backDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_backWidth, m_backHeight);
    glGenFramebuffers(1, &m_ownFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ownFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_backColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_backDepthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    m_backFramebuffer = m_boundFramebuffer = m_ownFramebuffer;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LOG_ERROR("back buffer of %dx%d incomplete (0x%x)", m_backWidth, m_backHeight, status);
        DestroyBackBuffer();
        return false;
    }
    // A new buffer holds nothing defined: start it black like a new window.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void cGlBackend::ChooseBackBuffer() {
    if (!m_ownFramebuffer)
        return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &width, &height);
    // The window's own buffer takes a new size only once a frame has been
    // shown at it, so the first frame after a resize goes through our own.
    // A frame that needed depth is likely followed by more: they are drawn
    // where the depth is rather than copied over half way through each.
    const bool sameSize = width == m_backWidth && height == m_backHeight;
    const bool settled = width == m_shownWidth && height == m_shownHeight;
    m_shownWidth = width;
    m_shownHeight = height;
    const uint32_t framebuffer = sameSize && settled && !m_depthThisFrame ? 0 : m_ownFramebuffer;
    m_depthThisFrame = false;
    if (framebuffer == m_backFramebuffer)
        return;
    if (m_boundFramebuffer == m_backFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        m_boundFramebuffer = framebuffer;
    }
    m_backFramebuffer = framebuffer;
    m_targetDirty = m_viewportDirty = true;
}

void cGlBackend::MoveFrameToOwnFramebuffer() {
    if (m_backFramebuffer != 0 || !m_ownFramebuffer)
        return;
    m_depthThisFrame = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ownFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, m_backWidth, m_backHeight, 0, 0, m_backWidth, m_backHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ownFramebuffer);
    m_backFramebuffer = m_ownFramebuffer;
    if (m_boundFramebuffer == 0)
        m_boundFramebuffer = m_ownFramebuffer;
    else
        glBindFramebuffer(GL_FRAMEBUFFER, m_boundFramebuffer);
    m_applied[GPU_RS_COLOR_WRITE] = 0xF;
    m_renderStatesDirty = true;
    m_viewportDirty = true;
    m_targetDirty = true;
}

void cGlBackend::ShowBackBuffer() {
    SDL_Window* window = static_cast<SDL_Window*>(m_window);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // Drawn into the window already.
    if (!m_backFramebuffer || width <= 0 || height <= 0)
        return;
    const sLetterbox box = FitLetterbox(m_backWidth, m_backHeight, width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_backFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool fills = box.width == width && box.height == height;
    if (!fills) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Both are stored bottom row first; the box counts its y from the top.
    const int bottom = height - (box.y + box.height);
    const bool sameSize = box.width == m_backWidth && box.height == m_backHeight;
    glBlitFramebuffer(0, 0, m_backWidth, m_backHeight, box.x, bottom, box.x + box.width, bottom + box.height,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_boundFramebuffer);
    // Colour mask and scissor go back to what the state says at the next use.
    m_applied[GPU_RS_COLOR_WRITE] = 0xF;
    m_renderStatesDirty = true;
    m_viewportDirty = true;
}

void cGlBackend::Present() {
    ShowBackBuffer();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
    ChooseBackBuffer();
}
