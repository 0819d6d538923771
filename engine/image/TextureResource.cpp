/*
 * Loads the five texture resource types and lets two of them decode before their first reference.
 * DecodeAhead reads the file and gives a pool job a shared record; the job decodes and makes the
 * texture, UploadDecodedAhead may send it to the device in pieces, and ReadAndMake takes the
 * record at the load or falls back to reading the file. The other three types decode inside Load.
 * Load returns false when the bytes cannot be read, while a file that was read but gave no image
 * still counts as loaded.
 */
#include "engine/image/TextureResource.h"

#include "core/Log.h"
#include "core/WorkerPool.h"
#include "engine/image/AimgFormat.h"
#include "engine/image/ImageFile.h"
#include "engine/image/JimgFormat.h"
#include "engine/image/TextureFile.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// The span covers what lies after the stream's position: size 100 at position 20 gives 80 bytes.
// It points into the stream's own memory, so the stream must outlive it and not be resized
// meanwhile.
std::span<const uint8_t> RemainingBytes(cMemoryStream& stream) {
    uint32_t size = stream.GetSize();
    uint32_t position = stream.Seek(0, eSeekOrigin::Current);
    if (!stream.GetData() || position >= size)
        return {};
    return {stream.GetData() + position, size - position};
}

template <class T>
void RegisterTextureType(cResourceManager& manager, const char* typeName,
                         std::initializer_list<const char*> extensions, tTextureDefaultsSource defaults) {
    // The creator captures the source of the defaults, not their present values, so a resource
    // made now still sees a later change when it loads.
    manager.RegisterType(typeName,
                         [defaults](const std::string& name, const cResourceSource& source) -> cResource* {
                             return new T(name, source, defaults);
                         });
    for (const char* extension : extensions)
        manager.RegisterExtension(extension, typeName);
}

// The reader of the "jpg_texture" type: JPEG only.
bool DecodeJpgFile(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out) {
    (void)name;  // the JPEG reader's lines name the type, as they always did
    if (bytes.empty())
        return false;
    const eImageProbe probe = DecodeImageFileAs(IMAGE_FILE_JPG, bytes, "jpg", out);
    // Only a file that is not a JPEG at all is logged here; an empty one returns false above
    // without a line.
    if (probe == IMAGE_NOT_RECOGNISED)
        LOG_ERROR("jpg: not a JPEG file");
    return probe == IMAGE_DECODED;
}

// The "texture" type: the image's own format, else the device's default.
std::unique_ptr<cDirectXTexture> MakeGenericTexture(const sDecodedImage& image,
                                                    const sTextureDefaults& defaults) {
    auto texture = std::make_unique<cDirectXTexture>();
    // The result is not needed: a failure leaves the texture empty, and the caller still gets a
    // non-null pointer.
    CreateTextureFromImage(*texture, image, PIXEL_FORMAT_UNKNOWN, eTexturePool::Managed, defaults);
    return texture;
}

// The "jpg_texture" type: always A8R8G8B8.
std::unique_ptr<cDirectXTexture> MakeJpgTexture(const sDecodedImage& image, const sTextureDefaults&) {
    auto texture = std::make_unique<cDirectXTexture>();
    CreateTextureFromImage(*texture, image, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Managed);
    return texture;
}

}  // namespace

// A file read for decoding ahead, and the texture made of it with the
// defaults of the time it was handed over. The job writes texture; the load
// reads it after waiting for the job.
struct cTextureResource::sAhead {
    cMemoryStream bytes;
    // A copy, so that the job can name the file in log lines without touching the resource.
    std::string name;
    tImageDecoder decoder = nullptr;
    tTextureMaker maker = nullptr;
    sTextureDefaults defaults;
    // When false no job was submitted, and the next load fails at once without reading the file
    // again.
    bool readable = false;
    // Null when the decoder made nothing of the file.
    std::unique_ptr<cDirectXTexture> texture;
    // Rows of texture sent to the device so far (main thread only).
    uint32_t rowsSent = 0;
};

// ---- base ---------------------------------------------------------------------

cTextureResource::cTextureResource(std::string name, cResourceSource source, tTextureDefaultsSource defaults)
    : cRegisteredResource(std::move(name), std::move(source)), m_defaults(defaults) {}

cTextureResource::~cTextureResource() = default;

bool cTextureResource::Unload() {
    // Only the texture goes; a pending decode ahead stays for the next load.
    m_texture.reset();
    return true;
}

void cTextureResource::GetInfo(sResourceInfo& info) {
    info.name = GetName();
    cDirectXTexture* texture = GetTexture();
    info.size = texture ? uint32_t(texture->GetByteSize()) : 0;
}

cGpuTexture* cTextureResource::GetStageTexture() {
    cDirectXTexture* texture = GetTexture();
    return texture ? texture->GetStageTexture() : nullptr;
}

void cTextureResource::AdjustTextureMatrix(cMatrix& matrix) {
    if (cDirectXTexture* texture = GetTexture())
        texture->AdjustTextureMatrix(matrix);
}

void cTextureResource::SetTexture(std::unique_ptr<cDirectXTexture> texture) {
    m_texture = std::move(texture);
}

bool cTextureResource::ReadBytes(cMemoryStream& out) {
    return GetSource().Read(out, GetName());
}

bool cTextureResource::DecodeAhead() {
    const tImageDecoder decoder = GetDecoder();
    const tTextureMaker maker = GetTextureMaker();
    // A referenced resource has had its load already, so a decode ahead would find no taker. The
    // m_ahead test keeps a second call from replacing a record whose job may still be running.
    if (!decoder || !maker || m_ahead || GetRefCount() > 0)
        return false;
    auto ahead = std::make_shared<sAhead>();
    ahead->name = GetName();
    ahead->decoder = decoder;
    ahead->maker = maker;
    ahead->defaults = GetDefaults();
    // The read takes the resource lock (pack data), so it is done here; the
    // job only decodes, holding no lock, and never touches the resource.
    ahead->readable = ReadBytes(ahead->bytes);
    // Stored before the readable test, so that a failed read is remembered too and ReadAndMake can
    // report it.
    m_ahead = ahead;
    if (!ahead->readable)
        return false;
    // The job captures its own shared reference. Dropping or taking m_ahead while it runs
    // therefore leaves it a live record to write into.
    m_aheadJob = GetDecodePool().Submit([ahead] {
        sDecodedImage image;
        if (ahead->decoder(RemainingBytes(ahead->bytes), ahead->name.c_str(), image))
            ahead->texture = ahead->maker(image, ahead->defaults);
        // Has to follow the decoder call, which reads straight from this buffer.
        ahead->bytes.Resize(0);  // the file is not needed any more
    });
    return true;
}

namespace {

// The bytes of one row of the texture's level (for a block format a
// quarter of a block row).
uint64_t GetRowBytes(const cDirectXTexture& texture) {
    const uint32_t rows = texture.GetDesc().height;
    // A 64 x 64 DXT5 level of 4096 bytes gives 64 bytes a row, a quarter of its 256-byte block
    // row. The minimum of 1 keeps callers from dividing by zero; only a height of 0 gives 0.
    return rows ? std::max<uint64_t>(1, texture.GetByteSize() / rows) : 0;
}

}  // namespace

uint64_t cTextureResource::GetUploadableAheadSize() const {
    // The job writes texture from a worker thread, so IsDone must be tested before the pointer is
    // looked at.
    if (!m_ahead || !m_aheadJob || !m_aheadJob->IsDone())
        return 0;
    const cDirectXTexture* texture = m_ahead->texture.get();
    if (!texture || texture->IsEmpty() || m_ahead->rowsSent >= texture->GetDesc().height)
        return 0;
    // With 256 rows of 1024 bytes and 64 already sent, 192 rows or 196608 bytes are left.
    return uint64_t(texture->GetDesc().height - m_ahead->rowsSent) * GetRowBytes(*texture);
}

uint64_t cTextureResource::UploadDecodedAhead(uint64_t byteBudget) {
    const uint64_t left = GetUploadableAheadSize();
    if (left == 0)
        return 0;
    cDirectXTexture& texture = *m_ahead->texture;
    const uint64_t rowBytes = GetRowBytes(texture);
    // This division is exact, because left was computed as a row count times the same rowBytes. As
    // left is not 0, rowsLeft is at least 1 and the clamp below has a valid range.
    const uint32_t rowsLeft = uint32_t(left / rowBytes);
    // At least one row, so every call makes progress.
    const uint32_t rows = uint32_t(std::clamp<uint64_t>(byteBudget / rowBytes, 1, rowsLeft));
    if (!texture.Upload(rows)) {
        // Counting all rows as sent makes GetUploadableAheadSize return 0, so later calls do not
        // repeat the failing upload. The texture itself stays in the record for the load.
        m_ahead->rowsSent = texture.GetDesc().height;  // the first draw tries again
        return 0;
    }
    m_ahead->rowsSent += rows;
    return uint64_t(rows) * rowBytes;
}

void cTextureResource::DropDecodeAhead() {
    // This does not wait for the job. If it is running, its captured reference keeps the record
    // alive until it ends.
    m_ahead.reset();
    m_aheadJob.reset();
}

bool cTextureResource::ReadAndMake(std::unique_ptr<cDirectXTexture>& texture) {
    texture.reset();
    // Moving both into locals consumes the decode ahead on every path, including the one where its
    // defaults no longer match.
    std::shared_ptr<sAhead> ahead = std::move(m_ahead);
    std::shared_ptr<cPoolJob> job = std::move(m_aheadJob);
    DropDecodeAhead();
    const sTextureDefaults defaults = GetDefaults();
    // A texture made for other defaults (the quality option changed
    // meanwhile) is not this load's: the file is decoded again below.
    if (ahead && (!ahead->readable || ahead->defaults == defaults)) {
        // The worker may still be writing texture, so the wait must come before the move. There is
        // no job when the file was unreadable.
        if (job)
            GetDecodePool().Wait(*job);
        texture = std::move(ahead->texture);
        // True here means only that the file was read; texture may still be null if the decoder
        // failed.
        return ahead->readable;
    }
    cMemoryStream stream;
    if (!ReadBytes(stream))
        return false;
    sDecodedImage image;
    // Neither function pointer is tested, so only a type that overrides both GetDecoder and
    // GetTextureMaker may call ReadAndMake.
    if (GetDecoder()(RemainingBytes(stream), GetName().c_str(), image))
        texture = GetTextureMaker()(image, defaults);
    return true;
}

// ---- decoders --------------------------------------------------------------------

std::unique_ptr<cDirectXTexture> DecodeJimgImage(cMemoryStream& stream, bool managed) {
    std::span<const uint8_t> bytes = RemainingBytes(stream);
    // Nothing left in the stream gives null without a log line from here.
    if (bytes.empty())
        return nullptr;
    auto texture = std::make_unique<cDirectXTexture>();
    if (!DecodeJimg(bytes, "jimg", managed, *texture))
        return nullptr;
    return texture;
}

std::unique_ptr<cDirectXTexture> DecodeAlphaImage(cMemoryStream& stream, const sTextureDefaults& defaults) {
    std::span<const uint8_t> bytes = RemainingBytes(stream);
    auto texture = std::make_unique<cDirectXTexture>();
    // A decoder that reports success but leaves the texture empty counts as a failure too, so a
    // non-null result holds an image.
    if (!DecodeAimg(bytes, "aimg", defaults, *texture) || texture->IsEmpty())
        return nullptr;
    return texture;
}

// ---- the five types --------------------------------------------------------------

bool cResourceGenericTexture::Load() {
    std::unique_ptr<cDirectXTexture> texture;
    // A failed read returns before SetTexture, so the texture held until now stays.
    if (!ReadAndMake(texture))
        return false;
    // A file that decoded to nothing still leaves an (empty) texture.
    SetTexture(texture ? std::move(texture) : std::make_unique<cDirectXTexture>());
    return true;
}

cTextureResource::tImageDecoder cResourceGenericTexture::GetDecoder() const {
    return ReadImageFile;
}

cTextureResource::tTextureMaker cResourceGenericTexture::GetTextureMaker() const {
    return MakeGenericTexture;
}

bool cResourceGenericTexture::IsCompressible() const {
    const std::string& name = GetName();
    // Only the last three characters count, without the dot and with case: "a.jpg" is not
    // compressible, "a.JPG" is. Names under four characters are too short for a stem and an
    // ending.
    if (name.size() < 4)
        return true;
    std::string tail = name.substr(name.size() - 3);
    return tail != "jpg" && tail != "png";
}

bool cResourceAlphaTexture::Load() {
    cMemoryStream stream;
    if (!ReadBytes(stream))
        return false;
    // Frees the old texture before decoding, so that the early return for an empty file leaves
    // null and not the previous image.
    SetTexture(nullptr);
    if (stream.GetSize() == 0) {
        LOG_ERROR("Texture ['%s' ] empty.\n", GetName().c_str());
        return true;  // nothing to decode
    }
    auto texture = std::make_unique<cDirectXTexture>();
    // One undecodable file must not end the game: the reader logged the
    // error; the texture stays empty.
    if (!DecodeAimg(RemainingBytes(stream), GetName().c_str(), GetDefaults(), *texture) ||
        texture->IsEmpty()) {
        LOG_WARNING("Texture ['%s' ] empty.\n", GetName().c_str());
        // An empty texture is turned into null, which is what users of GetTexture test for. The
        // "texture" type differs and keeps the empty object.
        texture.reset();
    }
    SetTexture(std::move(texture));
    return true;
}

bool cResourceJIMGTexture::Load() {
    cMemoryStream stream;
    if (!ReadBytes(stream))
        return false;
    auto texture = std::make_unique<cDirectXTexture>();
    // The old texture stays in place during the decode and is replaced only by the SetTexture
    // below, with null if this fails.
    if (!DecodeJimg(RemainingBytes(stream), GetName().c_str(), true, *texture) || texture->IsEmpty())
        texture.reset();  // the reader logged why
    SetTexture(std::move(texture));
    return true;
}

bool cResourceJpgTexture::Load() {
    std::unique_ptr<cDirectXTexture> texture;
    if (!ReadAndMake(texture))
        return false;
    // Null means that the decoder gave nothing, empty that the texture could not be created; both
    // end as null.
    if (!texture || texture->IsEmpty()) {
        // The reader logged the error naming the file.
        LOG_WARNING("Texture ['%s'] loading failed.\n", GetName().c_str());
        texture.reset();
    }
    SetTexture(std::move(texture));
    return true;
}

bool cResourceDDSTexture::Load() {
    cMemoryStream stream;
    if (!ReadBytes(stream)) {
        LOG_ERROR("DDS Texture ['%s'] loading failed.\n", GetName().c_str());
        return false;
    }
    SetTexture(nullptr);
    sDdsLevel level;
    // The file was read, so the load succeeds, but GetTexture stays null after the reset above.
    if (!ReadDdsLevel(RemainingBytes(stream), GetName().c_str(), true, level))
        return true;  // logged
    // The log names what the file holds: most refused files are not DXT at
    // all but another mask format, which the "texture" type reads.
    if (level.format == PIXEL_FORMAT_UNKNOWN)
        LOG_ERROR(
            "DXT format unrecognized: \"%s\" holds %s; \"dds_texture\" takes DXT1, DXT3, DXT5 and 32-bit "
            "A8R8G8B8 only",
            GetName().c_str(), DescribeDdsPixelFormat(level).c_str());
    // DXT formats need the device's consent, while 32-bit A8R8G8B8 goes on without asking. An
    // unknown format is never supported, so it is logged above, logged again here and then leaves
    // the function.
    bool needsReport = level.format == PIXEL_FORMAT_UNKNOWN || IsBlockCompressed(level.format);
    bool supported = level.format != PIXEL_FORMAT_UNKNOWN && GetDefaults().IsFormatSupported(level.format);
    if (needsReport && !supported) {
        LOG_ERROR("Texture ['%s'] loading failed. DXT textures is not supported.\n", GetName().c_str());
        return true;
    }
    sDecodedImage image;
    image.width = level.width;
    image.height = level.height;
    // With both fields and the format requested below the same, CreateTextureFromImage copies the
    // rows without conversion, so a DXT1 file stays DXT1.
    image.format = image.ownFormat = level.format;
    image.fileFormat = IMAGE_FILE_DDS;
    image.pitch = level.pitch;
    image.texels.assign(level.texels.begin(), level.texels.end());
    auto texture = std::make_unique<cDirectXTexture>();
    CreateTextureFromImage(*texture, image, level.format, eTexturePool::Managed);
    SetTexture(std::move(texture));
    return true;
}

// The decoder and the maker below are a pair: DecodeAhead refuses a type that lacks either, and
// ReadAndMake calls both.
cTextureResource::tImageDecoder cResourceJpgTexture::GetDecoder() const {
    return DecodeJpgFile;
}

cTextureResource::tTextureMaker cResourceJpgTexture::GetTextureMaker() const {
    return MakeJpgTexture;
}

// ---- registration -------------------------------------------------------------------

void RegisterGenericTextureType(cResourceManager& manager, tTextureDefaultsSource defaults) {
    // "jpg" and "dds" are absent because the types registered further down claim them.
    RegisterTextureType<cResourceGenericTexture>(manager, "texture",
                                                 {"gim", "gtf", "bmp", "png", "tga", "pvr"}, defaults);
}

void RegisterAlphaTextureType(cResourceManager& manager, tTextureDefaultsSource defaults) {
    RegisterTextureType<cResourceAlphaTexture>(manager, "alpha_texture", {"aimg"}, defaults);
}

void RegisterJimgTextureType(cResourceManager& manager, tTextureDefaultsSource defaults) {
    RegisterTextureType<cResourceJIMGTexture>(manager, "jimg_texture", {"jimg"}, defaults);
}

void RegisterJpgTextureType(cResourceManager& manager, tTextureDefaultsSource defaults) {
    RegisterTextureType<cResourceJpgTexture>(manager, "jpg_texture", {"jpg"}, defaults);
}

void RegisterDdsTextureType(cResourceManager& manager, tTextureDefaultsSource defaults) {
    RegisterTextureType<cResourceDDSTexture>(manager, "dds_texture", {"dds"}, defaults);
}

void RegisterTextureTypes(cResourceManager& manager, tTextureDefaultsSource defaults) {
    RegisterGenericTextureType(manager, defaults);
    RegisterAlphaTextureType(manager, defaults);
    RegisterJimgTextureType(manager, defaults);
    RegisterJpgTextureType(manager, defaults);
    RegisterDdsTextureType(manager, defaults);
}

size_t DecodeTexturesAhead(std::span<const std::string> names) {
    // Held across all the file reads below; the decoding itself runs in the pool's jobs, which do
    // not need this lock.
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    size_t handed = 0;
    for (const std::string& name : names)
        if (cResource* found = cTextureResource::Registry().Find(name))
            handed += static_cast<cTextureResource*>(found)->DecodeAhead() ? 1 : 0;
    return handed;
}

void DropTexturesAhead(std::span<const std::string> names) {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    for (const std::string& name : names)
        if (cResource* found = cTextureResource::Registry().Find(name))
            static_cast<cTextureResource*>(found)->DropDecodeAhead();
}

uint64_t UploadTexturesAhead(std::span<const std::string> names, uint64_t byteBudget) {
    std::lock_guard<std::recursive_mutex> lock(GetResourceManager()->GetLock());
    uint64_t sent = 0;
    for (const std::string& name : names) {
        auto* resource = static_cast<cTextureResource*>(cTextureResource::Registry().Find(name));
        if (!resource || !resource->HasDecodeAhead())
            continue;
        // The subtraction cannot wrap, because the loop ends as soon as sent reaches the budget.
        // With a budget of 10000 and 9000 sent, a texture with 4096-byte rows still sends one, for
        // a total of 13096.
        sent += resource->UploadDecodedAhead(byteBudget - sent);
        if (sent >= byteBudget)
            break;
    }
    return sent;
}

void ReloadAllTextures() {
    // The list is complete before the first Release, so the registry is not being walked while
    // resources unload and load.
    std::vector<cTextureResource*> loaded;
    for (cResource* resource : cTextureResource::Registry().GetAll())
        if (!resource->GetName().empty() && resource->GetRefCount() > 0)
            loaded.push_back(static_cast<cTextureResource*>(resource));
    for (cTextureResource* resource : loaded) {
        // The count must be taken before the releases change it. At 3 references, the third
        // Release frees the texture, the first AddRef loads it again and two more restore the
        // count. Texture pointers obtained earlier do not survive this.
        int count = resource->GetRefCount();
        for (int i = 0; i < count; ++i)
            resource->Release();
        for (int i = 0; i < count; ++i)
            resource->AddRef();
    }
}
