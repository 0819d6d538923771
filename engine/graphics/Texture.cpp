/*
 * Implements the texture object, texel packing and the format number mapping. Creation goes
 * through MakeTexture, which clears the object, asks the device for a level, then records its
 * description and the image-to-level scales. Pixels go in between Lock and Unlock, and m_locked
 * allows one lock at a time. Render targets also register as device listeners: OnLost drops the
 * device texture but keeps the recorded size and format, from which OnReset builds a new one. The
 * device texture is held by shared pointer, so Assign can let several objects use one.
 */
#include "engine/graphics/Texture.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until the graphics object exists, so textures made earlier end up empty instead of failing
// harder.
cGpuDevice* CurrentDevice() {
    if (!cGraphics::IsCreated())
        return nullptr;
    return GetGraphics()->GetDevice();
}

// Without a device the answer is true and sizes stay unrounded; creation fails later in
// MakeTexture anyway.
bool DeviceHasNpot() {
    cGpuDevice* device = CurrentDevice();
    return device == nullptr || device->GetCaps().nonPowerOfTwo;
}

// D3DFMT_* codes of the engine formats, by engine number.
constexpr uint32_t kD3DFormats[kPixelFormatCount] = {
    0,                    // unknown
    20,                   // R8G8B8
    21,                   // A8R8G8B8
    22,                   // X8R8G8B8
    23,                   // R5G6B5
    25,                   // A1R5G5B5
    26,                   // A4R4G4B4
    0,          0, 0, 0,  // PVRTC: no device format
    60,                   // V8U8
    0x32595559,           // YUY2 ("YUY2")
    0x35545844,           // DXT5
    0x33545844,           // DXT3
    0x31545844,           // DXT1
};

}  // namespace

int FormatFromD3D(uint32_t d3dFormat) {
    // Zero has to be turned away first, because the table also holds 0 for engine formats without
    // a device code and the search would match one of those.
    if (d3dFormat == 0)
        return PIXEL_FORMAT_UNKNOWN;
    for (int i = 1; i < kPixelFormatCount; ++i)
        if (kD3DFormats[i] == d3dFormat)
            return i;
    return PIXEL_FORMAT_UNKNOWN;
}

// Formats outside the table give 0, as do those whose table entry is 0.
uint32_t FormatToD3D(int format) {
    if (format <= 0 || format >= kPixelFormatCount)
        return 0;
    return kD3DFormats[format];
}

uint32_t NextPowerOfTwo(uint32_t value) {
    uint32_t result = 1;
    // The second test ends the loop at the top bit: one more shift would give 0 and never finish.
    // So 100 gives 128, while values above 0x80000000 give 0x80000000.
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}

// ---- texel conversion ----------------------------------------------------------

uint32_t ReadTexel(const uint8_t*& source, int format) {
    // Texels are read byte by byte, low byte first, so source needs no alignment. Narrow channels
    // are shifted up with zero low bits, so full 5-bit red becomes 0xF8, not 0xFF. For example,
    // R5G6B5 bytes 00 F8 form 0xF800 and return 0xFFF80000; formats without alpha report 0xFF.
    const uint8_t* s = source;
    uint32_t b = 0, g = 0, r = 0, a = 0xFF;
    switch (format) {
    case PIXEL_FORMAT_R8G8B8:
        b = s[0];
        g = s[1];
        r = s[2];
        source += 3;
        break;
    case PIXEL_FORMAT_A8R8G8B8:
        b = s[0];
        g = s[1];
        r = s[2];
        a = s[3];
        source += 4;
        break;
    case PIXEL_FORMAT_R5G6B5: {
        uint32_t v = s[0] | (uint32_t(s[1]) << 8);
        r = ((v >> 11) & 0x1F) << 3;
        g = ((v >> 5) & 0x3F) << 2;
        b = (v & 0x1F) << 3;
        source += 2;
        break;
    }
    case PIXEL_FORMAT_A1R5G5B5: {
        uint32_t v = s[0] | (uint32_t(s[1]) << 8);
        a = (v & 0x8000) ? 0xFF : 0;
        r = ((v >> 10) & 0x1F) << 3;
        g = ((v >> 5) & 0x1F) << 3;
        b = (v & 0x1F) << 3;
        source += 2;
        break;
    }
    case PIXEL_FORMAT_A4R4G4B4: {
        uint32_t v = s[0] | (uint32_t(s[1]) << 8);
        a = ((v >> 12) & 0xF) << 4;
        r = ((v >> 8) & 0xF) << 4;
        g = ((v >> 4) & 0xF) << 4;
        b = (v & 0xF) << 4;
        source += 2;
        break;
    }
    default:
        return 0;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

bool IsWritableTexelFormat(int format) {
    return format == PIXEL_FORMAT_R8G8B8 || format == PIXEL_FORMAT_A8R8G8B8 ||
           format == PIXEL_FORMAT_R5G6B5 || format == PIXEL_FORMAT_A1R5G5B5 ||
           format == PIXEL_FORMAT_A4R4G4B4;
}

// The 16-bit formats build v and share the two-byte store at the end, low byte first. With b 0x12,
// g 0x34, r 0x56 and a 0x78, A4R4G4B4 gives 0x7531, stored as 31 75. In A1R5G5B5 alpha becomes 1
// from 128 upwards.
void WriteTexel(uint8_t*& dest, uint8_t b, uint8_t g, uint8_t r, uint8_t a, int format) {
    uint8_t* d = dest;
    uint32_t v = 0;
    switch (format) {
    case PIXEL_FORMAT_R8G8B8:
        d[0] = b;
        d[1] = g;
        d[2] = r;
        dest += 3;
        return;
    case PIXEL_FORMAT_A8R8G8B8:
        d[0] = b;
        d[1] = g;
        d[2] = r;
        d[3] = a;
        dest += 4;
        return;
    case PIXEL_FORMAT_R5G6B5:
        v = (uint32_t(r >> 3) << 11) | (uint32_t(g >> 2) << 5) | (b >> 3);
        break;
    case PIXEL_FORMAT_A1R5G5B5:
        v = (uint32_t(a >> 7) << 15) | (uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | (b >> 3);
        break;
    case PIXEL_FORMAT_A4R4G4B4:
        v = (uint32_t(a >> 4) << 12) | (uint32_t(r >> 4) << 8) | (uint32_t(g >> 4) << 4) | (b >> 4);
        break;
    default:
        return;
    }
    d[0] = uint8_t(v);
    d[1] = uint8_t(v >> 8);
    dest += 2;
}

// ---- the texture object -----------------------------------------------------------

cDirectXTexture::cDirectXTexture() = default;

cDirectXTexture::cDirectXTexture(int width, int height, int format, eTexturePool pool, bool renderTarget) {
    const bool screenSized = width == 0 && height == 0;
    // Only 0 by 0 means screen-sized; a single zero side is passed on and refused by MakeTexture.
    if (screenSized)
        GetScreenTargetSize(width, height);
    if (!CreateBlank(width, height, format, pool, renderTarget)) {
        if (!renderTarget)
            return;
        // A target the device refused now (too large, or no device yet)
        // stays empty but remembers what to make at the next reset.
        m_renderTarget = true;
        m_desc.format = format;
        m_desc.width = uint32_t(std::max(0, width));
        m_desc.height = uint32_t(std::max(0, height));
        m_desc.renderTarget = true;
        m_pool = pool;
    }
    // Set only now because CreateBlank clears the object, which would reset this flag and undo a
    // listener registration made earlier.
    m_screenSized = screenSized;
    if (renderTarget) {
        AddDeviceListener(this);
        m_listening = true;
    }
}

// The device texture may outlive this object through another one's share, so a lock still held is
// released here.
cDirectXTexture::~cDirectXTexture() {
    if (m_listening)
        RemoveDeviceListener(this);
    if (m_locked && m_texture)
        m_texture->Unlock();
}

// Unlocking comes before the pointer is dropped, and the listener is removed so that an emptied
// object gets no more device callbacks.
void cDirectXTexture::Clear() {
    if (m_locked && m_texture)
        m_texture->Unlock();
    m_locked = false;
    if (m_listening) {
        RemoveDeviceListener(this);
        m_listening = false;
    }
    m_texture.reset();
    m_imageWidth = m_imageHeight = 0;
    m_uScale = m_vScale = m_wScale = 1.0f;
    m_renderTarget = m_screenSized = false;
    m_desc = sTextureDesc();
    m_pool = eTexturePool::None;
}

bool cDirectXTexture::MakeTexture(int levelWidth, int levelHeight, int imageWidth, int imageHeight,
                                  int format, bool renderTarget, eTexturePool pool, eTexelStart start) {
    // The old texture goes before the sizes are checked, so a refused request also leaves the
    // object empty.
    Clear();
    cGpuDevice* device = CurrentDevice();
    std::unique_ptr<cGpuTexture> texture;
    if (device && imageWidth > 0 && imageHeight > 0 && imageWidth <= levelWidth && imageHeight <= levelHeight)
        texture = device->CreateTexture(levelWidth, levelHeight, format, renderTarget, start);
    if (!texture)
        return false;
    m_texture = std::move(texture);
    m_renderTarget = renderTarget;
    m_pool = pool;
    // Order matters from here: ReadDesc needs the texture and pool set above, and ComputeScales
    // needs both the description and the image size.
    ReadDesc();
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    ComputeScales();
    return true;
}

bool cDirectXTexture::CreateBlank(int width, int height, int format, eTexturePool pool, bool renderTarget,
                                  eTexelStart start) {
    // Negative sides become level size 0. MakeTexture then refuses them, since the image size must
    // be positive.
    uint32_t levelWidth = width > 0 ? uint32_t(width) : 0;
    uint32_t levelHeight = height > 0 ? uint32_t(height) : 0;
    if (!DeviceHasNpot()) {
        // An image of 100 x 60 gets a 128 x 64 level, with scales 0.78125 and 0.9375.
        levelWidth = NextPowerOfTwo(levelWidth);
        levelHeight = NextPowerOfTwo(levelHeight);
    }
    // The image covers a level rounded up only in part: its margin is zeroed.
    if (levelWidth != uint32_t(width) || levelHeight != uint32_t(height))
        start = eTexelStart::Zeroed;
    if (!MakeTexture(int(levelWidth), int(levelHeight), width, height, format, renderTarget, pool, start)) {
        LOG_ERROR("Create texture failed ( %x ) w: %i, h: %i\n", 0x8876086cu, width, height);
        return false;
    }
    return true;
}

bool cDirectXTexture::CreateBlankLevel(int levelWidth, int levelHeight, int imageWidth, int imageHeight,
                                       int format, eTexturePool pool, eTexelStart start) {
    if (!MakeTexture(levelWidth, levelHeight, imageWidth, imageHeight, format, false, pool, start)) {
        LOG_ERROR("Create texture failed ( %x ) w: %i, h: %i\n", 0x8876086cu, levelWidth, levelHeight);
        return false;
    }
    return true;
}

void cDirectXTexture::ReadDesc() {
    m_desc = sTextureDesc();
    if (!m_texture)
        return;
    m_desc.format = m_texture->GetFormat();
    m_desc.width = uint32_t(m_texture->GetWidth());
    m_desc.height = uint32_t(m_texture->GetHeight());
    m_desc.renderTarget = m_texture->IsRenderTarget();
    // The pool comes from this object's own record; the other fields are read from the device
    // texture.
    m_desc.pool = m_pool;
}

void cDirectXTexture::ComputeScales() {
    // A zero level side gives scale 1, which avoids a division by zero in the empty state.
    m_uScale = m_desc.width ? float(m_imageWidth) / float(m_desc.width) : 1.0f;
    m_vScale = m_desc.height ? float(m_imageHeight) / float(m_desc.height) : 1.0f;
    m_wScale = 1.0f;
}

bool cDirectXTexture::CreateFromPixels(int width, int height, int format, const uint8_t* pixels,
                                       uint32_t byteCount, uint32_t sourcePitch) {
    Clear();
    if (width <= 0 || height <= 0 || !IsTextureFormat(format)) {
        LOG_ERROR("Create texture failed ( %x ) w: %i, h: %i\n", 0x8876086cu, width, height);
        return false;
    }
    // Rows here are block rows for DXT: a 10 x 10 DXT1 image has 3 rows of 3 blocks, 24 bytes
    // each.
    uint32_t rows = GetRowCount(format, uint32_t(height));
    uint64_t rowBytes = GetRowPitch(format, uint32_t(width));
    if (sourcePitch == 0)
        sourcePitch = uint32_t(byteCount / rows);
    // The last row needs only its own texels, not a full pitch: 3 rows of 12 bytes at pitch 16
    // need 44 bytes, not 48. The 64-bit product keeps large sizes from wrapping past the check.
    if (pixels == nullptr || sourcePitch < rowBytes ||
        uint64_t(sourcePitch) * (rows - 1) + rowBytes > byteCount) {
        LOG_ERROR("Create texture failed: %u texel bytes do not cover %i x %i %s\n", byteCount, width, height,
                  GetPixelFormatName(format));
        return false;
    }
    if (!CreateBlank(width, height, format, eTexturePool::Managed, false, eTexelStart::Overwritten))
        return false;
    uint32_t pitch = 0, levelHeight = 0;
    uint8_t* bits = Lock(pitch, levelHeight);
    if (!bits) {
        Clear();
        return false;
    }
    // Copy the image's rows, each as wide as the image, never the locked
    // pitch; a level larger than the image started zeroed.
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(bits + size_t(row) * pitch, pixels + size_t(row) * sourcePitch, size_t(rowBytes));
    Unlock();
    return true;
}

uint8_t* cDirectXTexture::LockLevel(uint32_t& pitch, uint32_t& levelHeight, uint32_t flags) {
    sTextureLock lock;
    // A second lock is refused while one is held, and the flag is set only after the device lock
    // succeeds. The height handed back is the level's, which can exceed the image's.
    if (!m_texture || m_locked || !m_texture->Lock(lock, nullptr, flags) || !lock.bits) {
        LOG_ERROR("texture lock failed");
        return nullptr;
    }
    m_locked = true;
    pitch = lock.pitch;
    levelHeight = uint32_t(m_texture->GetHeight());
    return lock.bits;
}

uint8_t* cDirectXTexture::Lock(uint32_t& pitch, uint32_t& levelHeight) {
    return LockLevel(pitch, levelHeight, 0);
}

const uint8_t* cDirectXTexture::LockForRead(uint32_t& pitch, uint32_t& levelHeight) {
    return LockLevel(pitch, levelHeight, TEXTURE_LOCK_READ_ONLY);
}

bool cDirectXTexture::Unlock() {
    if (!m_texture || !m_locked)
        return false;
    // The flag is dropped even if the device unlock reports failure, so a later Lock is not
    // blocked by it.
    m_locked = false;
    return m_texture->Unlock();
}

void cDirectXTexture::Bind(int stage) {
    // An empty texture passes null, which has the same effect as UnbindTexture.
    if (cGraphics::IsCreated())
        GetGraphics()->SetTexture(stage, m_texture.get());
}

void cDirectXTexture::UnbindTexture(int stage) {
    if (cGraphics::IsCreated())
        GetGraphics()->SetTexture(stage, nullptr);
}

void cDirectXTexture::Assign(const cDirectXTexture& other) {
    if (&other == this)
        return;
    // A lock held on the old texture must be released before the pointer changes. The flag ends up
    // false because a lock held by the other object remains its own to release.
    if (m_locked && m_texture)
        m_texture->Unlock();
    m_locked = false;
    m_texture = other.m_texture;
    m_imageWidth = other.m_imageWidth;
    m_imageHeight = other.m_imageHeight;
    m_uScale = other.m_uScale;
    m_vScale = other.m_vScale;
    m_wScale = other.m_wScale;
    m_renderTarget = other.m_renderTarget;
    m_screenSized = other.m_screenSized;
    m_desc = other.m_desc;
    m_pool = other.m_pool;
}

int cDirectXTexture::SetImageSize(int width, int height) {
    m_imageWidth = width;
    m_imageHeight = height;
    // Both steps follow the new size, since the scales divide it by the level size just read.
    // Without a device texture the description goes back to its defaults and the scales to 1.
    ReadDesc();
    ComputeScales();
    return GetFormat();
}

uint64_t cDirectXTexture::GetByteSize() const {
    if (!m_texture)
        return 0;
    if (IsBlockCompressed(m_desc.format))
        return GetLevelSize(m_desc.format, m_desc.width, m_desc.height);
    return uint64_t(m_desc.width) * m_desc.height * GetCountedBytesPerTexel(m_desc.format);
}

void cDirectXTexture::AdjustTextureMatrix(cMatrix& matrix) {
    const float scales[3] = {m_uScale, m_vScale, m_wScale};
    // Rows 0 to 2 are scaled by u, v and w, and the offsets in row 3 by u and v. With a u scale of
    // 0.78125, an offset of 0.5 becomes 0.390625.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            matrix(row, column) *= scales[row];
    matrix(3, 0) *= m_uScale;
    matrix(3, 1) *= m_vScale;
    // The device's orientation matrix is the identity here, so render
    // targets need nothing more.
}

bool cDirectXTexture::Upload(uint32_t maxRows) {
    cGpuDevice* device = CurrentDevice();
    return device && m_texture && device->UploadTexture(m_texture.get(), maxRows);
}

bool cDirectXTexture::ReadBack(sBgraImage& out) {
    out = sBgraImage();
    if (!m_texture || m_imageWidth <= 0 || m_imageHeight <= 0) {
        LOG_ERROR("texture readback: no texture");
        return false;
    }
    if (m_renderTarget) {
        cGpuDevice* device = CurrentDevice();
        // A failed read from the device only warns; the texels already in the processor copy are
        // then returned.
        if (!device || !device->ReadBackRenderTarget(m_texture.get()))
            LOG_WARNING("texture readback: render target could not be read from the device");
    }
    sBgraImage level;
    if (!m_texture->GetStorage().ReadBgra(level)) {
        LOG_ERROR("texture readback failed");
        return false;
    }
    // The image is clamped to the level, and when both sizes agree the level is moved out without
    // a copy. Otherwise rows are copied one by one from the top left, 4 bytes per texel, leaving
    // out the margin.
    uint32_t width = std::min<uint32_t>(uint32_t(m_imageWidth), level.width);
    uint32_t height = std::min<uint32_t>(uint32_t(m_imageHeight), level.height);
    if (width == level.width && height == level.height) {
        out = std::move(level);
        return true;
    }
    if (!out.Allocate(width, height))
        return false;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(out.Texel(0, y), level.Texel(0, y), size_t(width) * 4);
    return true;
}

sBgraImage cDirectXTexture::ScaledCopy(uint32_t width, uint32_t height, eScaleFilter filter) {
    sBgraImage image;
    if (!ReadBack(image))
        return {};
    return ScaleBgra(image, width, height, filter);
}

void cDirectXTexture::OnLost() {
    // Stages are handed a raw pointer, so they are emptied before the texture may be destroyed.
    // This clears every stage, including those holding other textures.
    for (int stage = 0; stage < cGraphics::kStageCount; ++stage)
        UnbindTexture(stage);
    if (m_locked && m_texture)
        m_texture->Unlock();
    m_locked = false;
    // Size, format and flags stay, unlike in Clear, because RemakeTarget needs them.
    m_texture.reset();
}

void cDirectXTexture::OnReset() {
    RemakeTarget();
}

bool cDirectXTexture::RemakeTarget() {
    m_texture.reset();
    // Screen-sized targets take the size of this moment; others reuse the recorded level size.
    if (m_screenSized) {
        GetScreenTargetSize(m_imageWidth, m_imageHeight);
        m_desc.width = uint32_t(std::max(0, m_imageWidth));
        m_desc.height = uint32_t(std::max(0, m_imageHeight));
    }
    cGpuDevice* device = CurrentDevice();
    if (device && m_desc.width > 0 && m_desc.height > 0)
        m_texture =
            device->CreateTexture(int(m_desc.width), int(m_desc.height), m_desc.format, m_desc.renderTarget);
    ComputeScales();
    // Having no device returns false without an error in the log; only a refusal by an existing
    // device is reported for a target.
    if (!m_texture && m_renderTarget && device) {
        LOG_ERROR("render target of %ux%u could not be made; drawing goes to the back buffer", m_desc.width,
                  m_desc.height);
        return false;
    }
    return m_texture != nullptr;
}

// Gives 0 x 0 before the graphics object exists. If either side of the screen rectangle is not
// positive, both sides come from the back buffer.
void GetScreenTargetSize(int& width, int& height) {
    width = height = 0;
    if (!cGraphics::IsCreated())
        return;
    cGraphics* graphics = GetGraphics();
    const sIntRect& rect = graphics->GetScreenRect();
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        width = graphics->GetBackBufferWidth();
        height = graphics->GetBackBufferHeight();
    }
}

cDirectXTexture* CreateScreenRenderTarget() {
    // The two zeros select the screen-sized mode. The caller owns the result, which is an object
    // even when the device texture could not be made.
    return new cDirectXTexture(0, 0, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Default, true);
}

cDirectXTexture* CreateWhiteTexture() {
    auto* texture = new cDirectXTexture(1, 1, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed, false);
    uint32_t pitch = 0, height = 0;
    // If the lock fails, the caller still gets a texture object, but an empty one. The 4 bytes are
    // the single texel's B, G, R and A.
    if (uint8_t* bits = texture->Lock(pitch, height)) {
        std::memset(bits, 0xFF, 4);
        texture->Unlock();
    }
    return texture;
}
