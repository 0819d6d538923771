#include "engine/resources/Archiver.h"

#include "engine/core/BinaryEncoding.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Log.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

const std::string kZlibName = "Zlib";

// Room the stored form gives zlib behind the size word: data that does not
// fit is not worth compressing and is stored as it is instead.
constexpr uint32_t kCompressRoom = 1000;

// The encoded data of an entry is copied here before decoding; a buffer that
// grew beyond this for one big entry is given back afterwards.
constexpr uint32_t kKeptScratch = 4u << 20;

bool Report(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    else
        LOG_ERROR("%s", text.c_str());
    return false;
}

bool Reserve(cMemoryStream& stream, uint32_t size) {
    stream.SetSize(size);
    return stream.GetSize() == size;
}

}  // namespace

bool ReadWholeStream(cStream& input, cMemoryStream& output) {
    if (&input == &output) {
        output.Seek(0, SEEK_FROM_START);
        return true;
    }
    output.SetSize(0);
    if (auto* memory = dynamic_cast<cMemoryStream*>(&input)) {
        output.Write(memory->GetData(), memory->GetSize());
        output.Seek(0, SEEK_FROM_START);
        return output.GetSize() == memory->GetSize();
    }
    const uint32_t size = input.GetSize();
    if (!Reserve(output, size))
        return false;
    input.Seek(0, SEEK_FROM_START);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = input.Read(output.GetData() + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    output.Seek(0, SEEK_FROM_START);
    if (done != size) {
        output.SetSize(0);
        return false;
    }
    return true;
}

bool cArchiver::DecompressBytes(const uint8_t* bytes, size_t size, cMemoryStream& output, std::string* error) {
    cMemoryStream input;
    if (size > 0xFFFFFFFFu || input.Write(bytes, static_cast<uint32_t>(size)) != size) {
        output.SetSize(0);
        return Report(error, "archiver input too large");
    }
    return Decompress(input, output, error);
}

const std::string& cZlibArchiver::GetName() const { return kZlibName; }

bool cZlibArchiver::Compress(cStream& input, cMemoryStream& output) {
    cMemoryStream copy;
    const uint8_t* source = nullptr;
    uint32_t size = 0;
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
    input.Seek(0, SEEK_FROM_START);
    if (size > 0xFFFFFFFFu - kCompressRoom || !Reserve(output, size + kCompressRoom)) {
        LOG_ERROR("zlib compression failed");
        return false;
    }
    uint8_t* out = output.GetData();
    const bool swap = IsByteSwap();
    for (int i = 0; i < 4; ++i)
        out[swap ? 3 - i : i] = static_cast<uint8_t>(size >> (8 * i));
    uLongf packed = size + kCompressRoom - 4;
    static const Bytef kNothing = 0;
    if (::compress(out + 4, &packed, size ? source : &kNothing, size) != Z_OK) {
        output.SetSize(0);
        LOG_ERROR("zlib compression failed");
        return false;
    }
    output.SetSize(static_cast<uint32_t>(4 + packed));
    output.Seek(0, SEEK_FROM_START);
    return true;
}

bool cZlibArchiver::Decompress(cStream& input, cMemoryStream& output, std::string* error) {
    if (auto* memory = dynamic_cast<cMemoryStream*>(&input); memory && memory != &output)
        return DecompressBytes(memory->GetData(), memory->GetSize(), output, error);
    thread_local cMemoryStream scratch;
    if (!ReadWholeStream(input, scratch)) {
        output.SetSize(0);
        return Report(error, "zlib uncompression failed: the stored data could not be read");
    }
    const bool ok = DecompressBytes(scratch.GetData(), scratch.GetSize(), output, error);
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

bool cZlibArchiver::DecompressBytes(const uint8_t* bytes, size_t size, cMemoryStream& output, std::string* error) {
    output.SetSize(0);
    if (size == 0)
        return false;
    char text[160];
    uint64_t announced = 0;
    if (!PeekDecodedSize(bytes, size, announced))
        return Report(error, "zlib uncompression failed: no room for the decoded size");
    const uint32_t decoded = static_cast<uint32_t>(announced);
    const uint64_t stored = size - 4;
    // Even an empty zlib stream takes 8 bytes; the margin covers tiny inputs.
    if (decoded > kMaxDecodedSize || decoded > stored * kMaxRatio + 64) {
        std::snprintf(text, sizeof text, "zlib uncompression failed: decoded size %u refused for %llu stored bytes",
                      decoded, static_cast<unsigned long long>(stored));
        return Report(error, text);
    }
    if (!Reserve(output, decoded)) {
        output.SetSize(0);
        return Report(error, "zlib uncompression failed: no memory for the decoded data");
    }
    uLongf length = decoded;
    const int result = ::uncompress(output.GetData(), &length, bytes + 4, static_cast<uLong>(stored));
    if (result != Z_OK || length != decoded) {
        output.SetSize(0);
        std::snprintf(text, sizeof text, "zlib uncompression failed: %s (%lu of %u bytes)",
                      result == Z_OK ? "short data" : zError(result), static_cast<unsigned long>(length), decoded);
        return Report(error, text);
    }
    output.Seek(0, SEEK_FROM_START);
    return true;
}

cArchiverRegistry::cArchiverRegistry() {
    RegisterArchiver(std::make_shared<cZlibArchiver>());
}

void cArchiverRegistry::RegisterArchiver(std::shared_ptr<cArchiver> archiver) {
    if (!archiver)
        return;
    if (m_archivers.empty())
        m_defaultName = archiver->GetName();
    m_archivers[archiver->GetName()] = std::move(archiver);
}

void cArchiverRegistry::GetNames(std::vector<std::string>& names) const {
    names.emplace_back();
    for (const auto& [name, archiver] : m_archivers)
        names.push_back(name);
}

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
        ReadWholeStream(input, output);
        return true;
    }
    if (mode == 1) {
        ReadWholeStream(input, output);
        cMemoryStream candidate;
        for (const auto& [name, archiver] : m_archivers) {
            if (archiver->Compress(input, candidate) && candidate.GetSize() < output.GetSize()) {
                output.Assign(candidate);
                outName = name;
            }
        }
        output.Seek(0, SEEK_FROM_START);
        return true;
    }
    ReadWholeStream(input, output);
    return true;
}

bool cArchiverRegistry::Decompress(cStream& input, cMemoryStream& output, const std::string& name,
                                   std::string* error) {
    cMemoryStream decoded;
    if (!DecompressFrom(input, decoded, name, error)) {
        output.SetSize(0);
        return false;
    }
    output.Assign(decoded);
    output.Seek(0, SEEK_FROM_START);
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

cArchiverRegistry* GetArchiverRegistry() { return cArchiverRegistry::Get(); }
