#pragma once
// Archivers: the compression methods of pack data, chosen by name. The name
// is stored in the pack beside the data; the empty name means stored bytes.
//
// The "Zlib" form is a u32 decoded size (little-endian; big-endian under the
// byte-swap flag) followed by one zlib stream. Its reader never swaps, trusts
// no stored size and decodes to exactly that size or fails.
//
// libdeflate writes and reads the zlib streams (zlib itself reads what we
// write). Every load decodes here, so decoding speed bounds load times.
// Threads: any thread may compress or decode at once; each thread has its
// own libdeflate compressor and decompressor, made on its first use.

#include "core/MemoryStream.h"
#include "core/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cArchiver {
public:
    virtual const std::string& GetName() const = 0;
    virtual ~cArchiver() = default;
    // Encodes the whole input (from its start) into output, replacing its content.
    virtual bool Compress(cStream& input, cMemoryStream& output) = 0;
    // Decodes the whole input (from its start) into output, replacing its
    // content; output is empty after a failure. The reason of a failure is
    // logged, or handed to the caller through error when that is given, so a
    // caller that reports the failure itself logs one line, not two.
    virtual bool Decompress(cStream& input, cMemoryStream& output, std::string* error = nullptr) = 0;
    // The same from bytes already in memory (the input is not copied).
    virtual bool DecompressBytes(const uint8_t* bytes, size_t size, cMemoryStream& output,
                                 std::string* error = nullptr);
    // The decoded size the encoded bytes announce, when the form states it,
    // so a caller can refuse a size before anything is allocated.
    virtual bool PeekDecodedSize(const uint8_t* bytes, size_t size, uint64_t& decoded) const {
        (void)bytes, (void)size, (void)decoded;
        return false;
    }
};

class cZlibArchiver : public cArchiver {
public:
    // A decoded size above this is refused before anything is allocated: a
    // lying size word must not allocate gigabytes. The largest resource is a
    // texture of the largest level (256 MiB) with its file's headers; the
    // pack reader bounds each entry tighter by its resource type.
    static constexpr uint32_t kMaxDecodedSize = 257u << 20;
    // Deflate cannot expand by more than about 1032:1, so a size word beyond
    // that ratio to the stored bytes is a lie.
    static constexpr uint64_t kMaxRatio = 1032;

    const std::string& GetName() const override;
    bool Compress(cStream& input, cMemoryStream& output) override;
    bool Decompress(cStream& input, cMemoryStream& output, std::string* error = nullptr) override;
    bool DecompressBytes(const uint8_t* bytes, size_t size, cMemoryStream& output,
                         std::string* error = nullptr) override;
    bool PeekDecodedSize(const uint8_t* bytes, size_t size, uint64_t& decoded) const override;
};

class cArchiverRegistry : public cSingleton<cArchiverRegistry> {
public:
    // Registers the "Zlib" archiver, which is therefore the default.
    cArchiverRegistry();
    ~cArchiverRegistry() override = default;

    // The first archiver registered names the default; a later one of the same
    // name replaces the earlier.
    void RegisterArchiver(std::shared_ptr<cArchiver> archiver);
    // Appends the empty name, then every registered name in ascending order:
    // the archiver table of a pack.
    void GetNames(std::vector<std::string>& names) const;
    cArchiver* Find(const std::string& name) const;
    const std::string& GetDefaultName() const { return m_defaultName; }

    // Mode 0: the default archiver (a copy when it fails); mode 1: the smallest
    // result of all, a copy included; any other mode: a copy. outName is the
    // archiver used, empty for a copy. Always true.
    bool Compress(cStream& input, cMemoryStream& output, int mode, std::string& outName);
    // Decodes by name into a temporary stream, then hands it over; the empty
    // name copies; an unknown name fails with "archiver method not found ".
    bool Decompress(cStream& input, cMemoryStream& output, const std::string& name,
                    std::string* error = nullptr);
    // As Decompress, decoding straight into output.
    bool DecompressFrom(cStream& input, cMemoryStream& output, const std::string& name,
                        std::string* error = nullptr);

private:
    std::map<std::string, std::shared_ptr<cArchiver>> m_archivers;
    std::string m_defaultName;
};

cArchiverRegistry* GetArchiverRegistry();

// Reads the whole stream from its start into output (replacing its content);
// false when the stream gives fewer bytes than its size.
bool ReadWholeStream(cStream& input, cMemoryStream& output);
