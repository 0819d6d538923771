#pragma once
// Texture resources: a resource of one of the five texture types holds one
// cDirectXTexture decoded from its file bytes at its first reference and
// freed with the last. A file that cannot be decoded leaves the resource
// loaded with no texture (one logged error); users test GetTexture() for
// null.
//
// Types and extensions:
//   "texture"        gim gtf bmp png tga pvr   any probed format (CreateTextureFromFile)
//   "alpha_texture"  aimg                      colour image + alpha image
//   "jimg_texture"   jimg                      colour JPEG + grey alpha JPEG
//   "jpg_texture"    jpg                       one JPEG
//   "dds_texture"    dds                       our DDS reader, DXT and A8R8G8B8 only
// All five share one by-name registry (cTextureResource::Registry).
//
// What the device offers (the default format of an image without one of its
// own, the formats it takes) comes from the source of texture defaults the
// registration hands every resource of these types; a resource reads it at
// each load and never asks the graphics service itself.
//
// Decoding ahead: the "texture" and "jpg_texture" types can have their file
// read now and decoded on the decode pool (core/WorkerPool.h) before their
// first reference, so the images a screen needs decode in parallel. The job
// also makes the texture of the decoded image (with the texture defaults as
// they were when the file was handed over), so the thread that builds the
// screen neither decodes nor copies texels: the load takes the texture
// (waiting for the job, or running it itself when no worker has begun),
// which uploads on the main thread at first use as any other. Defaults that
// changed in between send the load back to the file. A load that finds
// nothing ahead decodes as it always did; both give the same texture and
// the same log lines.

#include "engine/graphics/RenderStage.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureDefaults.h"
#include "engine/image/DecodedImage.h"
#include "engine/resources/Resource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class cPoolJob;
class cResourceManager;

class cTextureResource : public cRegisteredResource<cTextureResource>, public cTextureSource {
public:
    // defaults: where each load reads the texture defaults; null for a
    // machine without a device.
    cTextureResource(std::string name, cResourceSource source, tTextureDefaultsSource defaults = nullptr);
    ~cTextureResource() override;

    // Deletes the texture; true.
    bool Unload() override;
    void LoadFromNode(cXmlNode& node) override { (void)node; }
    // Name and GetByteSize of the held texture (0 without one).
    void GetInfo(sResourceInfo& info) override;
    // A file of the largest texture level and its headers (an AIMG's second
    // image is a grey alpha picture, compressed as a rule).
    uint32_t GetMaxDataSize() const override { return uint32_t(kMaxTextureBytes) + (1u << 20); }

    // Texture operation kept for the types' interface; does nothing.
    virtual void OnTextureOperation() {}
    // The held texture, or null (not loaded, or nothing decodable).
    virtual cDirectXTexture* GetTexture() = 0;

    cGpuTexture* GetStageTexture() override;
    void AdjustTextureMatrix(cMatrix& matrix) override;

    // Reads the file and hands its decoding to the decode pool for the next
    // load. Nothing (false) for a type that does not decode ahead, a resource
    // already referenced, or one with a decode ahead already. Under the
    // resource lock.
    bool DecodeAhead();
    // Drops a decode ahead that no load has taken (under the resource lock).
    void DropDecodeAhead();
    // Sends about byteBudget bytes (at least one row) of the texture a
    // finished decode ahead made to the device, continuing where the last
    // call stopped, so the load takes it uploaded. The bytes sent: 0 when the
    // decode ahead is not finished, made nothing or went up whole already.
    // Main thread, under the resource lock.
    uint64_t UploadDecodedAhead(uint64_t byteBudget);
    // The bytes UploadDecodedAhead has still to send now.
    uint64_t GetUploadableAheadSize() const;
    bool HasDecodeAhead() const { return m_ahead != nullptr; }

    // How a type decodes a whole file on any thread; false (logged) when
    // nothing usable came out.
    using tImageDecoder = bool (*)(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
    // How a type makes its texture of a decoded image, on any thread; never
    // null (an image the device refuses gives the empty texture, logged).
    using tTextureMaker = std::unique_ptr<cDirectXTexture> (*)(const sDecodedImage& image,
                                                               const sTextureDefaults& defaults);

protected:
    // The type's decoder of whole files and the maker of its texture, at its
    // load and ahead of it; null: the type decodes in its own way, at its
    // load only.
    virtual tImageDecoder GetDecoder() const { return nullptr; }
    virtual tTextureMaker GetTextureMaker() const { return nullptr; }
    // For the load of a type with a decoder: the texture the decode ahead
    // made (consumed), else the file read, decoded and made into a texture
    // now. False when the file could not be read (logged); texture: null
    // when the decoder made nothing of the file.
    bool ReadAndMake(std::unique_ptr<cDirectXTexture>& texture);

    // Replaces the held texture (the old one is deleted).
    void SetTexture(std::unique_ptr<cDirectXTexture> texture);
    // Reads the resource's bytes whole; false when they cannot be read.
    bool ReadBytes(cMemoryStream& out);
    // The texture defaults as they are now.
    sTextureDefaults GetDefaults() const { return m_defaults ? m_defaults() : sTextureDefaults(); }

    std::unique_ptr<cDirectXTexture> m_texture;

private:
    struct sAhead;

    tTextureDefaultsSource m_defaults = nullptr;
    // Set by DecodeAhead, taken by the next load; under the resource lock.
    std::shared_ptr<sAhead> m_ahead;
    std::shared_ptr<cPoolJob> m_aheadJob;
};

class cResourceGenericTexture : public cTextureResource {
public:
    using cTextureResource::cTextureResource;
    bool Load() override;
    // False when the name ends in "jpg" or "png" (already compressed).
    bool IsCompressible() const override;
    const char* GetTypeName() const override { return "texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }

protected:
    tImageDecoder GetDecoder() const override;
    tTextureMaker GetTextureMaker() const override;
};

class cResourceAlphaTexture : public cTextureResource {
public:
    using cTextureResource::cTextureResource;
    bool Load() override;
    const char* GetTypeName() const override { return "alpha_texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }
};

class cResourceJIMGTexture : public cTextureResource {
public:
    using cTextureResource::cTextureResource;
    bool Load() override;
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "jimg_texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }
};

class cResourceJpgTexture : public cTextureResource {
public:
    using cTextureResource::cTextureResource;
    bool Load() override;
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "jpg_texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }

protected:
    tImageDecoder GetDecoder() const override;
    tTextureMaker GetTextureMaker() const override;
};

class cResourceDDSTexture : public cTextureResource {
public:
    using cTextureResource::cTextureResource;
    bool Load() override;
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "dds_texture"; }
    cDirectXTexture* GetTexture() override { return m_texture.get(); }
};

// Registration of each type and its extensions with the resource manager;
// every resource the manager makes of the type reads the defaults given
// (null: a machine without a device).
void RegisterGenericTextureType(cResourceManager& manager, tTextureDefaultsSource defaults);
void RegisterAlphaTextureType(cResourceManager& manager, tTextureDefaultsSource defaults);
void RegisterJimgTextureType(cResourceManager& manager, tTextureDefaultsSource defaults);
void RegisterJpgTextureType(cResourceManager& manager, tTextureDefaultsSource defaults);
void RegisterDdsTextureType(cResourceManager& manager, tTextureDefaultsSource defaults);
// All five in the order above.
void RegisterTextureTypes(cResourceManager& manager, tTextureDefaultsSource defaults);

// Reloads every loaded texture of the registry, keeping reference counts.
void ReloadAllTextures();

// Decodes ahead (cTextureResource::DecodeAhead) the registered textures of
// these names that are not referenced yet, in parallel on the decode pool;
// unknown names are skipped. Returns how many were handed out. Takes the
// resource lock; any thread.
size_t DecodeTexturesAhead(std::span<const std::string> names);
// Drops what DecodeTexturesAhead left for these names that no load took
// (the screen that wanted them went without them).
void DropTexturesAhead(std::span<const std::string> names);
// Uploads (cTextureResource::UploadDecodedAhead) the finished decodes ahead
// of these names in their order until byteBudget bytes went up; the last one
// may go up in part, the rest of it at the next call. Returns the bytes
// sent. Takes the resource lock; main thread.
uint64_t UploadTexturesAhead(std::span<const std::string> names, uint64_t byteBudget);

// Decoders over a stream positioned at the start of a file (its remaining
// bytes are the file), through the image readers (ImageFile.h). Null when
// nothing could be decoded (logged).
std::unique_ptr<cDirectXTexture> DecodeJimgImage(cMemoryStream& stream, bool managed);
std::unique_ptr<cDirectXTexture> DecodeAlphaImage(cMemoryStream& stream, const sTextureDefaults& defaults);
