/*
 * Turns pack data into its stored form and back. A registry finds a compression method by name and
 * hands it the streams; the zlib method puts a four-byte size word in front of a libdeflate stream
 * and, when decoding, checks that word before it reserves any output. Decoding from a stream ends
 * in the byte-based decoder, which reads either a memory stream's own buffer or a per-thread
 * scratch copy. Plain copies use the same whole-stream reader that fills that scratch buffer.
 * Successful results are rewound, so a caller can read them at once.
 */
#include "engine/resources/Archiver.h"

#include "core/BinaryEncoding.h"
#include "core/BinaryReader.h"
#include "core/Log.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Stored in packs as the key for finding the decoder again, so changing this text would leave
// existing packs without a matching archiver.
const std::string kZlibName = "Zlib";

// Room the stored form gives zlib behind the size word: data that does not
// fit is not worth compressing and is stored as it is instead.
constexpr uint32_t kCompressRoom = 1000;

// The encoded data of an entry is copied here before decoding; a buffer that
// grew beyond this for one big entry is given back afterwards.
constexpr uint32_t kKeptScratch = 4u << 20;

// libdeflate level of the packs we write. Packing happens once per build and
// every load reads what it wrote, so the level is high: 10 is the first of
// libdeflate's thorough levels and writes about 3% less than zlib's default
// on mixed game data; 11 and 12 take up to twice as long to save 0.2% more.
constexpr int kCompressLevel = 10;

// Lets unique_ptr release the object through libdeflate's own free function when its thread ends.
struct sFreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct sFreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// One each per thread: libdeflate's (de)compressors keep working tables that
// one call at a time may use, and loader threads decode at once. Made on a
// thread's first use and kept for the thread's life.
libdeflate_compressor* ThreadCompressor() {
    thread_local std::unique_ptr<libdeflate_compressor, sFreeCompressor> compressor(
        libdeflate_alloc_compressor(kCompressLevel));
    // Null when the allocation failed, and it stays null for this thread because the initialiser
    // runs once; callers check for it.
    return compressor.get();
}

libdeflate_decompressor* ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, sFreeDecompressor> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

// The two size cases can be told apart only because the decoder passes no actual-size pointer;
// everything else counts as damage.
const char* DecodeFailure(libdeflate_result result) {
    switch (result) {
    case LIBDEFLATE_SHORT_OUTPUT:
        return "the stream decodes to fewer bytes than its size word states";
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return "the stream decodes to more bytes than its size word states";
    default:
        return "damaged stream";
    }
}

// Returns false in every case, so a failing caller can report and return in one statement. The
// text goes through "%s" because it may contain an archiver name, whose percent signs must not be
// read as a format.
bool Report(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    else
        LOG_ERROR("%s", text.c_str());
    return false;
}

// Success is judged by the size the stream has afterwards, so a SetSize that fell short shows up
// here.
bool Reserve(cMemoryStream& stream, uint32_t size) {
    stream.SetSize(size);
    return stream.GetSize() == size;
}

}  // namespace

bool ReadWholeStream(cStream& input, cMemoryStream& output) {
    // Reading a stream into itself must not reach the SetSize(0) below, which would wipe the data;
    // rewinding is all that is needed.
    if (&input == &output) {
        output.Seek(0, eSeekOrigin::Start);
        return true;
    }
    output.SetSize(0);
    // A memory stream is copied in one call from its buffer, which leaves the input's position
    // alone.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&input)) {
        output.Write(memory->GetData(), memory->GetSize());
        output.Seek(0, eSeekOrigin::Start);
        return output.GetSize() == memory->GetSize();
    }
    const uint32_t size = input.GetSize();
    if (!Reserve(output, size))
        return false;
    input.Seek(0, eSeekOrigin::Start);
    uint32_t done = 0;
    // A read may return less than was asked for, so it is repeated until the size is reached; a
    // read of 0 bytes ends the loop and the shortfall is caught below.
    while (done < size) {
        const uint32_t got = input.Read(output.GetData() + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    output.Seek(0, eSeekOrigin::Start);
    if (done != size) {
        output.SetSize(0);
        return false;
    }
    return true;
}

// Fallback for archivers that decode only from streams: it copies the bytes and calls Decompress.
// An archiver whose Decompress forwards to DecompressBytes must override this one too, or the two
// would call each other without end.
bool cArchiver::DecompressBytes(const uint8_t* bytes, size_t size, cMemoryStream& output,
                                std::string* error) {
    cMemoryStream input;
    if (size > 0xFFFFFFFFu || input.Write(bytes, static_cast<uint32_t>(size)) != size) {
        output.SetSize(0);
        return Report(error, "archiver input too large");
    }
    return Decompress(input, output, error);
}

const std::string& cZlibArchiver::GetName() const {
    return kZlibName;
}

bool cZlibArchiver::Compress(cStream& input, cMemoryStream& output) {
    cMemoryStream copy;
    const uint8_t* source = nullptr;
    uint32_t size = 0;
    // A separate memory stream is compressed straight from its buffer. When input and output are
    // the same object, the data is copied first, because the output is resized and overwritten
    // below.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&input); memory && memory != &output) {
        source = memory->GetData();
        size = memory->GetSize();
    } else {
        if (!ReadWholeStream(input, copy)) {
            LOG_ERROR("zlib compression failed");
            return false;
        }
        source = copy.GetData();
        size = copy.GetSize();
    }
    input.Seek(0, eSeekOrigin::Start);
    // The first test keeps size + kCompressRoom from wrapping around 32 bits.
    if (size > 0xFFFFFFFFu - kCompressRoom || !Reserve(output, size + kCompressRoom)) {
        LOG_ERROR("zlib compression failed");
        return false;
    }
    uint8_t* out = output.GetData();
    const bool swap = IsByteSwap();
    // The size word goes low byte first, or reversed under the swap flag: a size of 5 becomes 05
    // 00 00 00, or 00 00 00 05 when swapped.
    for (int i = 0; i < 4; ++i)
        out[swap ? 3 - i : i] = static_cast<uint8_t>(size >> (8 * i));
    // libdeflate writes nothing (0) when the stream does not fit the room.
    static const uint8_t kNothing = 0;
    libdeflate_compressor* compressor = ThreadCompressor();
    // The stream may use what is left behind the size word, so 100 input bytes get 1096 bytes of
    // room. kNothing gives an empty input a valid address.
    const size_t packed = compressor ? libdeflate_zlib_compress(compressor, size ? source : &kNothing, size,
                                                                out + 4, size + kCompressRoom - 4)
                                     : 0;
    if (packed == 0) {
        output.SetSize(0);
        LOG_ERROR("zlib compression failed");
        return false;
    }
    output.SetSize(static_cast<uint32_t>(4 + packed));
    output.Seek(0, eSeekOrigin::Start);
    return true;
}

bool cZlibArchiver::Decompress(cStream& input, cMemoryStream& output, std::string* error) {
    // Decoding in place is excluded here because DecompressBytes empties the output first, which
    // would destroy its own input.
    if (auto* memory = dynamic_cast<cMemoryStream*>(&input); memory && memory != &output)
        return DecompressBytes(memory->GetData(), memory->GetSize(), output, error);
    thread_local cMemoryStream scratch;
    if (!ReadWholeStream(input, scratch)) {
        output.SetSize(0);
        return Report(error, "zlib uncompression failed: the stored data could not be read");
    }
    const bool ok = DecompressBytes(scratch.GetData(), scratch.GetSize(), output, error);
    // Only now may the buffer shrink, since decoding read from it.
    if (scratch.GetCapacity() > kKeptScratch)
        scratch.Resize(0);
    return ok;
}

bool cZlibArchiver::PeekDecodedSize(const uint8_t* bytes, size_t size, uint64_t& decoded) const {
    uint32_t word = 0;
    if (!cBinaryReader(bytes, size, kZlibName).ReadU32(word))
        return false;
    decoded = word;
    return true;
}

bool cZlibArchiver::DecompressBytes(const uint8_t* bytes, size_t size, cMemoryStream& output,
                                    std::string* error) {
    output.SetSize(0);
    if (size == 0)
        return false;
    char text[160];
    uint64_t announced = 0;
    if (!PeekDecodedSize(bytes, size, announced))
        return Report(error, "zlib uncompression failed: no room for the decoded size");
    const uint32_t decoded = static_cast<uint32_t>(announced);
    // Cannot go below zero: reading the size word has just shown that at least 4 bytes are there.
    // With 10 stored bytes, the check below accepts up to 10 * 1032 + 64 = 10384 decoded bytes and
    // refuses 10385.
    const uint64_t stored = size - 4;
    // Even an empty zlib stream takes 8 bytes; the margin covers tiny inputs.
    if (decoded > kMaxDecodedSize || decoded > stored * kMaxRatio + 64) {
        std::snprintf(text, sizeof text,
                      "zlib uncompression failed: decoded size %u refused for %llu stored bytes", decoded,
                      static_cast<unsigned long long>(stored));
        return Report(error, text);
    }
    if (!Reserve(output, decoded)) {
        output.SetSize(0);
        return Report(error, "zlib uncompression failed: no memory for the decoded data");
    }
    libdeflate_decompressor* decompressor = ThreadDecompressor();
    if (!decompressor) {
        output.SetSize(0);
        return Report(error, "zlib uncompression failed: no memory for the decompressor");
    }
    // No actual-size pointer: libdeflate then accepts only a stream of exactly
    // the size the size word states, and tells a shorter one from a longer one.
    uint8_t nothing = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, bytes + 4, static_cast<size_t>(stored),
                                   decoded ? output.GetData() : &nothing, decoded, nullptr);
    if (result != LIBDEFLATE_SUCCESS) {
        output.SetSize(0);
        std::snprintf(text, sizeof text, "zlib uncompression failed: %s (size word %u)",
                      DecodeFailure(result), decoded);
        return Report(error, text);
    }
    output.Seek(0, eSeekOrigin::Start);
    return true;
}

cArchiverRegistry::cArchiverRegistry() {
    RegisterArchiver(std::make_shared<cZlibArchiver>());
}

void cArchiverRegistry::RegisterArchiver(std::shared_ptr<cArchiver> archiver) {
    if (!archiver)
        return;
    // Has to be tested before the insertion below, after which the map is no longer empty.
    // Replacing the default archiver keeps its name as the default, so lookups then reach the
    // replacement.
    if (m_archivers.empty())
        m_defaultName = archiver->GetName();
    m_archivers[archiver->GetName()] = std::move(archiver);
}

void cArchiverRegistry::GetNames(std::vector<std::string>& names) const {
    names.emplace_back();
    for (const auto& [name, archiver] : m_archivers)
        names.push_back(name);
}

// The registry keeps ownership; registering another archiver under the same name can end the life
// of the one returned.
cArchiver* cArchiverRegistry::Find(const std::string& name) const {
    auto found = m_archivers.find(name);
    return found == m_archivers.end() ? nullptr : found->second.get();
}

bool cArchiverRegistry::Compress(cStream& input, cMemoryStream& output, int mode, std::string& outName) {
    outName.clear();
    if (mode == 0) {
        cArchiver* archiver = Find(m_defaultName);
        if (archiver && archiver->Compress(input, output)) {
            outName = m_defaultName;
            return true;
        }
        // The fallback leaves outName empty, which marks the data as a plain copy for Decompress.
        ReadWholeStream(input, output);
        return true;
    }
    if (mode == 1) {
        // The plain copy is the size to beat. Each candidate must be strictly smaller, so on a tie
        // the copy or the earlier name stays. A 5-byte input remains a copy under zlib, as the
        // size word and the zlib header and checksum alone take 10 bytes.
        ReadWholeStream(input, output);
        cMemoryStream candidate;
        for (const auto& [name, archiver] : m_archivers) {
            if (archiver->Compress(input, candidate) && candidate.GetSize() < output.GetSize()) {
                output.Assign(candidate);
                outName = name;
            }
        }
        output.Seek(0, eSeekOrigin::Start);
        return true;
    }
    ReadWholeStream(input, output);
    return true;
}

bool cArchiverRegistry::Decompress(cStream& input, cMemoryStream& output, const std::string& name,
                                   std::string* error) {
    // Output is left untouched until decoding has finished, so it may also be the input stream.
    cMemoryStream decoded;
    if (!DecompressFrom(input, decoded, name, error)) {
        output.SetSize(0);
        return false;
    }
    output.Assign(decoded);
    output.Seek(0, eSeekOrigin::Start);
    return true;
}

bool cArchiverRegistry::DecompressFrom(cStream& input, cMemoryStream& output, const std::string& name,
                                       std::string* error) {
    if (name.empty())
        return ReadWholeStream(input, output) || Report(error, "stored data could not be read");
    cArchiver* archiver = Find(name);
    if (!archiver) {
        output.SetSize(0);
        return Report(error, "archiver method not found " + name);
    }
    return archiver->Decompress(input, output, error);
}

cArchiverRegistry* GetArchiverRegistry() {
    return cArchiverRegistry::Get();
}
