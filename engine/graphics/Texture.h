#pragma once
// The engine's one texture object: a single-level device texture, the
// rectangle of it that holds the image, the engine pixel format, and the
// texture-coordinate scale from the image onto the texture. On a device
// without non-power-of-two support the texture is the image's size rounded
// up to powers of two, and the scale (image / level size) keeps drawing
// inside the image.
//
// Every creation path that fails leaves the empty state (no device texture,
// image 0 x 0, format 0, scales 1); it is still a valid object that draws
// nothing. Only render targets are device listeners.
//
// Threads: textures may be created and filled on loader threads (the device
// texture keeps a processor copy and uploads on the main thread at first
// use). OnLost / OnReset run on the main thread.

#include "core/Matrix.h"
#include "engine/graphics/DeviceListener.h"
#include "engine/graphics/RenderStage.h"
#include "platform/gpu/BgraImage.h"
#include "platform/gpu/TextureFormats.h"

#include <cstdint>
#include <memory>

class cGpuTexture;

// Memory pools a texture is created in. The device keeps every texture's
// texels in processor memory, so the pool is recorded only (it decides what
// a reset does and what Assign copies).
enum class eTexturePool : int {
    Default = 0,
    Managed = 1,
    SystemMemory = 2,
    None = 0x7FFFFFFF,  // the empty state
};

// Level-0 description as the device reports it.
struct sTextureDesc {
    int format = PIXEL_FORMAT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    bool renderTarget = false;
    eTexturePool pool = eTexturePool::None;
};

// Direct3D format codes (D3DFMT_*) of the engine formats; the numbers the
// stored formats use. 0 is unknown.
int FormatFromD3D(uint32_t d3dFormat);
uint32_t FormatToD3D(int format);

// Smallest power of two >= value (1 for 0).
uint32_t NextPowerOfTwo(uint32_t value);

class cDirectXTexture : public cDeviceListener, public cTextureSource {
public:
    // The empty state.
    cDirectXTexture();
    // A blank (zero-filled) texture. Width 0 and height 0: screen-sized (the
    // graphics screen rectangle, re-read at every reset). Failure: logged
    // "Create texture failed ( %x ) w: %i, h: %i", empty state; a render
    // target keeps its size and format and tries again at each reset.
    cDirectXTexture(int width, int height, int format, eTexturePool pool, bool renderTarget);
    ~cDirectXTexture() override;
    cDirectXTexture(const cDirectXTexture&) = delete;
    cDirectXTexture& operator=(const cDirectXTexture&) = delete;

    // A managed texture filled from raw texels: rows sourcePitch bytes
    // apart (0: byteCount / rows), block rows for DXT with (n + 3) / 4
    // blocks per side. A level larger than the data is zero outside it.
    // False (logged, empty state) when the bytes do not cover the image.
    bool CreateFromPixels(int width, int height, int format, const uint8_t* pixels, uint32_t byteCount,
                          uint32_t sourcePitch);
    // Makes a blank texture for an image of width x height in place of the
    // current one (sides rounded up to powers of two on a device without
    // non-power-of-two support); sets the image rectangle and scales. For
    // decoders. False (logged "Create texture failed ( %x ) w: %i, h: %i",
    // empty state) when the device refuses it. start Overwritten: the caller
    // writes every texel of the image before drawing, so a level of the
    // image's size is not zeroed first (a larger level still is, for its
    // margin).
    bool CreateBlank(int width, int height, int format, eTexturePool pool, bool renderTarget = false,
                     eTexelStart start = eTexelStart::Zeroed);
    // A blank texture of exactly this level size whatever the device's
    // support (the GIM reader's power-of-two levels); image rectangle =
    // imageWidth x imageHeight. start as for CreateBlank.
    bool CreateBlankLevel(int levelWidth, int levelHeight, int imageWidth, int imageHeight, int format,
                          eTexturePool pool, eTexelStart start = eTexelStart::Zeroed);

    // Locks level 0 (all of it, writing): the texel pointer, the row pitch in
    // bytes (block rows for DXT) and the level height. Null (logged "texture
    // lock failed") without a texture or when the lock fails.
    uint8_t* Lock(uint32_t& pitch, uint32_t& levelHeight);
    // Read-only lock of level 0 (nothing to upload afterwards).
    const uint8_t* LockForRead(uint32_t& pitch, uint32_t& levelHeight);
    bool Unlock();

    void Bind(int stage);
    static void UnbindTexture(int stage);

    // Shares the other's device texture and copies its fields.
    void Assign(const cDirectXTexture& other);
    // Sets the image rectangle, re-reads the level description and scales;
    // returns the format.
    int SetImageSize(int width, int height);
    // Level width x height x the counted bytes per texel; for DXT the real
    // size of its blocks.
    uint64_t GetByteSize() const;
    // Scales the texture matrix to the image rectangle.
    void AdjustTextureMatrix(cMatrix& matrix) override;
    cGpuTexture* GetStageTexture() override { return m_texture.get(); }
    // Sends the texels to the device now instead of at the first draw, at
    // most maxRows rows of them (the rest at a later call or the first
    // draw); false for an empty texture or without a device. Main thread.
    bool Upload(uint32_t maxRows = UINT32_MAX);

    // The image rectangle's texels as BGRA, from any texture (render targets
    // are read back from the device first; main thread for those). False
    // (logged) for an empty texture.
    bool ReadBack(sBgraImage& out);
    // The image rectangle scaled to width x height; empty on failure.
    sBgraImage ScaledCopy(uint32_t width, uint32_t height, eScaleFilter filter);

    // Back to the empty state (releases the device texture).
    void Clear();

    bool IsEmpty() const { return m_texture == nullptr; }
    cGpuTexture* GetTexture() const { return m_texture.get(); }
    int GetWidth() const { return m_imageWidth; }  // image rectangle
    int GetHeight() const { return m_imageHeight; }
    int GetFormat() const { return m_desc.format; }
    float GetUScale() const { return m_uScale; }
    float GetVScale() const { return m_vScale; }
    bool IsRenderTarget() const { return m_renderTarget; }
    bool IsScreenSized() const { return m_screenSized; }
    eTexturePool GetPool() const { return m_pool; }
    const sTextureDesc& GetDesc() const { return m_desc; }

    void OnLost() override;
    void OnReset() override;
    // Render targets: makes the device texture again at the recorded size
    // (screen-sized ones at the screen size of now). False, logged, and
    // without a texture when the device refuses it; binding it then draws
    // to the back buffer.
    bool RemakeTarget();

private:
    // Replaces the texture with a blank level for an image rectangle inside
    // it; false (empty state) when the sizes do not fit or the device refuses.
    bool MakeTexture(int levelWidth, int levelHeight, int imageWidth, int imageHeight, int format,
                     bool renderTarget, eTexturePool pool, eTexelStart start = eTexelStart::Zeroed);
    uint8_t* LockLevel(uint32_t& pitch, uint32_t& levelHeight, uint32_t flags);
    void ReadDesc();
    void ComputeScales();

    int m_imageWidth = 0;
    int m_imageHeight = 0;
    float m_uScale = 1.0f;
    float m_vScale = 1.0f;
    float m_wScale = 1.0f;
    bool m_renderTarget = false;
    bool m_screenSized = false;
    bool m_listening = false;
    std::shared_ptr<cGpuTexture> m_texture;
    sTextureDesc m_desc;
    eTexturePool m_pool = eTexturePool::None;
    bool m_locked = false;
};

// A new screen-sized A8R8G8B8 render target.
cDirectXTexture* CreateScreenRenderTarget();
// Width and height a screen-sized target takes now: the logical screen
// rectangle, or the back buffer while that is empty.
void GetScreenTargetSize(int& width, int& height);
// A new 1 x 1 managed A8R8G8B8 texture whose texel is 0xFFFFFFFF.
cDirectXTexture* CreateWhiteTexture();

// One texel of format 1, 2, 4, 5 or 6 as A8R8G8B8; advances source by the
// texel's size. Other formats give 0 and leave the pointer.
uint32_t ReadTexel(const uint8_t*& source, int format);
// True for the formats WriteTexel stores: 1, 2, 4, 5 and 6.
bool IsWritableTexelFormat(int format);
// Stores the texel (bytes B, G, R, A) in format 1, 2, 4, 5 or 6, keeping the
// top bits of each channel, and advances dest. Other formats: nothing.
void WriteTexel(uint8_t*& dest, uint8_t b, uint8_t g, uint8_t r, uint8_t a, int format);
