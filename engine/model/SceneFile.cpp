// Reading and writing whole gscene files (declared in SceneFormat.h).

#include "core/Log.h"
#include "core/Stream.h"
#include "engine/model/SceneFormat.h"
#include "engine/model/SceneValidation.h"

#include <algorithm>
#include <string>

namespace {

// Turns a gscene byte image into an sSceneFile and back. Reading goes in file order: header, the
// numbered arrays, the three buffer arrays, vertex data, index data, and last a check of the whole
// content. The position reached by one section gives the start of the next, so the sections can't
// be read in another order. Writing checks the block sizes, derives a fresh header table from the
// content and emits the same sections. The overloads of ReadElement and WriteElement and the two
// visitors let one generic loop serve arrays of different element types.
const char* const kArrayNames[kGSceneArrayCount] = {"string pool",
                                                    "name offsets",
                                                    "texture names",
                                                    "meshes",
                                                    "object animations",
                                                    "hit shapes",
                                                    "hit indices",
                                                    "key times",
                                                    "materials",
                                                    "stage addresses",
                                                    "float2 values",
                                                    "float3 values",
                                                    "float4 values",
                                                    "clips",
                                                    "frame animations",
                                                    "morph animations",
                                                    "skins",
                                                    "morph keys",
                                                    "morph channels",
                                                    "bone tracks",
                                                    "bones",
                                                    "skin bones",
                                                    "influences"};
// Indexed by buffer array number, like the names above; both tables serve only to say in a failure
// message which array was at fault.
const char* const kBufferArrayNames[kGSceneBufferArrayCount] = {"vertex buffer records", "index counts",
                                                                "vertex declaration"};

// ---- one element of any array --------------------------------------------------

bool ReadElement(cSceneInput& in, char& value) {
    uint8_t byte = 0;
    const bool ok = in.ReadU8(byte);
    value = static_cast<char>(byte);
    return ok;
}
bool ReadElement(cSceneInput& in, uint16_t& value) {
    return in.ReadU16(value);
}
bool ReadElement(cSceneInput& in, uint32_t& value) {
    return in.ReadU32(value);
}
bool ReadElement(cSceneInput& in, float& value) {
    return in.ReadFloat(value);
}
bool ReadElement(cSceneInput& in, sSceneFloat2& value) {
    return in.ReadFloat(value.x) && in.ReadFloat(value.y);
}
bool ReadElement(cSceneInput& in, cVector3& value) {
    return in.ReadVector3(value);
}
bool ReadElement(cSceneInput& in, sVector4& value) {
    return in.ReadVector4(value);
}
bool ReadElement(cSceneInput& in, sVertexElement& value) {
    return ReadSceneVertexElement(in, value);
}
// Fallback for the record types, which carry their own Read. The plain overloads above win on an
// exact type match, so a new element type needs either an overload or a Read member, and a
// matching WriteElement.
template <class T>
bool ReadElement(cSceneInput& in, T& record) {
    return record.Read(in);
}

void WriteElement(cSceneOutput& out, char value) {
    out.WriteU8(static_cast<uint8_t>(value));
}
void WriteElement(cSceneOutput& out, uint16_t value) {
    out.WriteU16(value);
}
void WriteElement(cSceneOutput& out, uint32_t value) {
    out.WriteU32(value);
}
void WriteElement(cSceneOutput& out, float value) {
    out.WriteFloat(value);
}
void WriteElement(cSceneOutput& out, const sSceneFloat2& value) {
    out.WriteFloat(value.x);
    out.WriteFloat(value.y);
}
void WriteElement(cSceneOutput& out, const cVector3& value) {
    out.WriteVector3(value);
}
void WriteElement(cSceneOutput& out, const sVector4& value) {
    out.WriteVector4(value);
}
void WriteElement(cSceneOutput& out, const sVertexElement& value) {
    WriteSceneVertexElement(out, value);
}
template <class T>
void WriteElement(cSceneOutput& out, const T& record) {
    record.Write(out);
}

// Calls f with the vector of the array (const or not, as the arrays are).
template <class Arrays, class F>
void VisitArray(Arrays& a, uint32_t index, F&& f) {
    switch (index) {
    case GSCENE_NAMES:
        f(a.names);
        break;
    case GSCENE_NAME_OFFSETS:
        f(a.nameOffsets);
        break;
    case GSCENE_TEXTURE_NAMES:
        f(a.textureNames);
        break;
    case GSCENE_MESHES:
        f(a.meshes);
        break;
    case GSCENE_OBJECT_ANIMATIONS:
        f(a.objectAnimations);
        break;
    case GSCENE_HIT_SHAPES:
        f(a.hitShapes);
        break;
    case GSCENE_HIT_INDICES:
        f(a.hitIndices);
        break;
    case GSCENE_KEY_TIMES:
        f(a.keyTimes);
        break;
    case GSCENE_MATERIALS:
        f(a.materials);
        break;
    case GSCENE_STAGE_ADDRESSES:
        f(a.stageAddresses);
        break;
    case GSCENE_FLOAT2S:
        f(a.float2s);
        break;
    case GSCENE_FLOAT3S:
        f(a.float3s);
        break;
    case GSCENE_FLOAT4S:
        f(a.float4s);
        break;
    case GSCENE_CLIPS:
        f(a.clips);
        break;
    case GSCENE_FRAME_ANIMATIONS:
        f(a.frameAnimations);
        break;
    case GSCENE_MORPH_ANIMATIONS:
        f(a.morphAnimations);
        break;
    case GSCENE_SKINS:
        f(a.skins);
        break;
    case GSCENE_MORPH_KEYS:
        f(a.morphKeys);
        break;
    case GSCENE_MORPH_CHANNELS:
        f(a.morphChannels);
        break;
    case GSCENE_BONE_TRACKS:
        f(a.boneTracks);
        break;
    case GSCENE_BONES:
        f(a.bones);
        break;
    case GSCENE_SKIN_BONES:
        f(a.skinBones);
        break;
    case GSCENE_INFLUENCES:
        f(a.influences);
        break;
    default:
        break;
    }
}

// Same scheme for the three arrays of the buffer area, which sit directly in the file structure
// instead of in its arrays member.
template <class File, class F>
void VisitBufferArray(File& file, uint32_t index, F&& f) {
    switch (index) {
    case GSCENE_VERTEX_BUFFERS:
        f(file.vertexBuffers);
        break;
    case GSCENE_INDEX_COUNTS:
        f(file.indexCounts);
        break;
    case GSCENE_DECLARATION:
        f(file.declaration);
        break;
    default:
        break;
    }
}

// The visitor returns nothing, so the size comes out through the captured variable; an unknown
// index leaves it at 0.
size_t BufferArrayCount(const sSceneFile& file, uint32_t index) {
    size_t count = 0;
    VisitBufferArray(file, index, [&](const auto& array) { count = array.size(); });
    return count;
}

// The header with every table entry set from the content: arrays one after
// the other in order. An empty array gets the offset at which it would start,
// or keeps the stored one with keepEmptyOffsets.
cSceneHeader LaidOutHeader(const sSceneFile& file, bool keepEmptyOffsets) {
    cSceneHeader header = file.header;
    auto place = [&](sSceneTableEntry& entry, size_t size, uint32_t elementSize, uint32_t& offset) {
        const uint32_t count = static_cast<uint32_t>(size);
        entry = {count == 0 && keepEmptyOffsets ? entry.offset : offset, count};
        offset += count * elementSize;
    };
    uint32_t offset = 0;
    for (uint32_t i = 0; i < kGSceneArrayCount; ++i)
        place(header.arrays[i], file.arrays.Count(i), GetSceneArrayElementSize(i), offset);
    // Offsets of the buffer arrays count from the start of the buffer area, not from the end of
    // the header, so they begin at 0 again.
    offset = 0;
    for (uint32_t j = 0; j < kGSceneBufferArrayCount; ++j)
        place(header.buffers[j], BufferArrayCount(file, j), GetSceneBufferElementSize(j), offset);
    return header;
}

// Reads `entry.count` elements at base + entry.offset after checking that
// they lie inside the input.
template <class T>
bool ReadTableArray(cSceneInput& in, size_t base, const sSceneTableEntry& entry, uint32_t elementSize,
                    std::vector<T>& out, const std::string& what) {
    out.clear();
    const size_t size = in.Size();
    // Each subtraction is guarded by the test before it, and dividing avoids a product that could
    // overflow. With size 1000, base 220 and offset 700, 80 bytes remain; for 88-byte meshes 80 /
    // 88 is 0, so even a count of 1 is refused.
    if (base > size || entry.offset > size - base || entry.count > (size - base - entry.offset) / elementSize)
        return in.Fail((what + " table entry").c_str());
    if (!in.Seek(base + entry.offset))
        return in.Fail(what.c_str());
    out.resize(entry.count);
    for (T& element : out)
        if (!ReadElement(in, element))
            return in.Fail(what.c_str());
    return true;
}

// Reads field by field through the input, so each number gets the input's byte order. It takes 4
// bytes of tag, 8 for each table entry and 8 reserved bytes: 4 + 23 * 8 + 3 * 8 + 8 = 220.
// WriteSceneFile must emit the same sequence.
bool ReadHeader(cSceneInput& in, cSceneHeader& header) {
    if (!in.ReadU32(header.tag))
        return false;
    for (sSceneTableEntry& entry : header.arrays)
        if (!in.ReadU32(entry.offset) || !in.ReadU32(entry.count))
            return false;
    for (sSceneTableEntry& entry : header.buffers)
        if (!in.ReadU32(entry.offset) || !in.ReadU32(entry.count))
            return false;
    return in.ReadU32(header.reserved0) && in.ReadU32(header.reserved1);
}

// Returns false so that a caller can log and give up in one return statement.
bool LogFault(const std::string& name, const std::string& fault) {
    LOG_ERROR("%s: %s", name.c_str(), fault.c_str());
    return false;
}

// Reverses every four-byte float of the vertices in place; packed colours
// and bytes stay as they are.
void SwapVertexFloats(std::vector<uint8_t>& data, std::span<const sSceneVertexElement> elements,
                      uint32_t stride) {
    if (stride == 0)
        return;
    for (size_t vertex = 0; vertex + stride <= data.size(); vertex += stride) {
        for (const sSceneVertexElement& e : elements) {
            const uint32_t size = GetSceneDeclTypeSize(e.type);
            if (e.type != DECLTYPE_FLOAT2 && e.type != DECLTYPE_FLOAT3 && e.type != DECLTYPE_FLOAT4)
                continue;
            // Components are reversed one by one: a FLOAT3 at offset 12 has bytes 12-15, 16-19 and
            // 20-23 turned round separately. Reversing the 12 bytes as a whole would also exchange
            // x and z.
            for (uint32_t at = 0; at < size; at += 4)
                std::reverse(data.begin() + static_cast<std::ptrdiff_t>(vertex + e.offset + at),
                             data.begin() + static_cast<std::ptrdiff_t>(vertex + e.offset + at + 4));
        }
    }
}

}  // namespace

// Takes what is left from the stream's current position and replaces the old content of bytes. An
// empty remainder succeeds with an empty vector. After a short read the vector keeps its full
// size, so its content may be used only when the result is true.
bool ReadSceneStream(cStream& stream, std::vector<uint8_t>& bytes, const std::string& name) {
    const uint32_t remaining = stream.Remaining();
    bytes.resize(remaining);
    if (remaining > 0 && stream.Read(bytes.data(), remaining) != remaining) {
        LOG_ERROR("%s: the stream gave fewer bytes than it holds", name.c_str());
        return false;
    }
    return true;
}

// Starts from an empty sSceneFile, so nothing of an earlier read remains. When it fails, the file
// may hold the sections read so far, and callers must go by the result.
bool ReadSceneFile(cSceneInput& in, sSceneFile& file) {
    file = sSceneFile();
    // Table offsets are relative to where this scene begins, so the input need not stand at its
    // first byte.
    const size_t start = in.Position();
    if (!ReadHeader(in, file.header))
        return in.Fail("header");

    // The buffer area starts right after the last non-empty array: the
    // position after the last read.
    const size_t arrayBase = start + kGSceneHeaderSize;
    size_t bufferBase = arrayBase;
    for (uint32_t i = 0; i < kGSceneArrayCount; ++i) {
        const sSceneTableEntry& entry = file.header.arrays[i];
        // An empty array is skipped before its offset is looked at, so whatever offset it stores
        // can neither fail the read nor move the start of the buffer area.
        if (entry.count == 0)
            continue;
        bool ok = true;
        VisitArray(file.arrays, i, [&](auto& array) {
            ok = ReadTableArray(in, arrayBase, entry, GetSceneArrayElementSize(i), array,
                                "array " + std::to_string(i) + " (" + kArrayNames[i] + ")");
        });
        if (!ok)
            return false;
        // The last non-empty array in table order decides, not the one with the highest offset.
        // WriteSceneFile emits the arrays in table order, so both agree.
        bufferBase = in.Position();
    }

    // If the three buffer arrays are empty, the data would start at the buffer area itself.
    size_t dataStart = bufferBase;
    for (uint32_t j = 0; j < kGSceneBufferArrayCount; ++j) {
        const sSceneTableEntry& entry = file.header.buffers[j];
        if (entry.count == 0)
            continue;
        bool ok = true;
        VisitBufferArray(file, j, [&](auto& array) {
            ok = ReadTableArray(in, bufferBase, entry, GetSceneBufferElementSize(j), array,
                                kBufferArrayNames[j]);
        });
        if (!ok)
            return false;
        dataStart = in.Position();
    }
    // With no array read at all the position is still where the header ended, so the start of the
    // data is set explicitly.
    if (!in.Seek(dataStart))
        return in.Fail("buffer area");

    // Vertex data follow one buffer after the other; a buffer of no vertices
    // takes no bytes.
    file.vertexData.resize(file.vertexBuffers.size());
    for (size_t v = 0; v < file.vertexBuffers.size(); ++v) {
        // The record is checked before its layout is used, because the byte count below depends on
        // the vertex count and declaration range it stores.
        const std::string fault = FindVertexBufferFault(file, v);
        if (!fault.empty())
            return LogFault(in.GetName(), fault);
        const sSceneVertexBufferRecord& record = file.vertexBuffers[v];
        const auto elements = GetSceneVertexElements(record, file.declaration);
        // The product is formed in 64 bits: 200,000,000 vertices of 32 bytes are 6,400,000,000
        // bytes, which would wrap in 32 bits and pass the comparison with a far smaller number.
        const uint64_t bytes = uint64_t(record.vertexCount) * GetSceneVertexSize(elements);
        if (bytes > in.Remaining())
            return in.Fail(("vertex data of vertex buffer " + std::to_string(v)).c_str());
        file.vertexData[v].resize(static_cast<size_t>(bytes));
        if (!in.ReadBytes(file.vertexData[v].data(), file.vertexData[v].size()))
            return in.Fail(("vertex data of vertex buffer " + std::to_string(v)).c_str());
        // The vertices came in as raw bytes, so their floats are still in file order here. The
        // indices below need no such step because ReadU16 already swaps them.
        if (in.IsBigEndian())
            SwapVertexFloats(file.vertexData[v], elements, GetSceneVertexSize(elements));
    }
    file.indexData.resize(file.indexCounts.size());
    for (size_t i = 0; i < file.indexCounts.size(); ++i) {
        const uint32_t count = file.indexCounts[i];
        // Compares in units of two-byte indices, so the count is never multiplied and can't
        // overflow.
        if (count > in.Remaining() / 2)
            return in.Fail(("indices of index buffer " + std::to_string(i)).c_str());
        file.indexData[i].resize(count);
        for (uint16_t& index : file.indexData[i])
            if (!in.ReadU16(index))
                return in.Fail(("indices of index buffer " + std::to_string(i)).c_str());
    }
    // Runs last because the check takes the complete file, with its arrays and data blocks filled.
    return ValidateSceneFile(file, in.GetName());
}

bool ValidateSceneFile(const sSceneFile& file, const std::string& name) {
    const std::string fault = FindSceneFault(file);
    return fault.empty() || LogFault(name, fault);
}

// Changes the table stored in the file, giving empty arrays a computed offset too. WriteSceneFile
// doesn't depend on this call, as it lays out its own header.
void LayOutSceneFile(sSceneFile& file) {
    file.header = LaidOutHeader(file, false);
}

// The size checks come before the first write, so a file refused by them leaves the output
// untouched. They compare sizes only; ValidateSceneFile is not called here. The layouts are kept
// because the swapping step further down needs them again.
bool WriteSceneFile(cSceneOutput& out, const sSceneFile& file) {
    // The content must be complete: one data block per buffer, of its size.
    if (file.vertexData.size() != file.vertexBuffers.size() ||
        file.indexData.size() != file.indexCounts.size())
        return false;
    std::vector<std::vector<sSceneVertexElement>> layouts;
    for (size_t v = 0; v < file.vertexBuffers.size(); ++v) {
        layouts.push_back(GetSceneVertexElements(file.vertexBuffers[v], file.declaration));
        const uint64_t bytes =
            uint64_t(file.vertexBuffers[v].vertexCount) * GetSceneVertexSize(layouts.back());
        if (file.vertexData[v].size() != bytes)
            return false;
    }
    for (size_t i = 0; i < file.indexCounts.size(); ++i)
        if (file.indexData[i].size() != file.indexCounts[i])
            return false;

    // Stored counts and offsets are not relied on, so arrays may have been edited since the file
    // was read. Empty arrays keep their stored offsets, so reading and writing back does not alter
    // those entries.
    const cSceneHeader header = LaidOutHeader(file, true);

    out.WriteU32(header.tag);
    for (const sSceneTableEntry& entry : header.arrays) {
        out.WriteU32(entry.offset);
        out.WriteU32(entry.count);
    }
    for (const sSceneTableEntry& entry : header.buffers) {
        out.WriteU32(entry.offset);
        out.WriteU32(entry.count);
    }
    out.WriteU32(header.reserved0);
    out.WriteU32(header.reserved1);

    for (uint32_t i = 0; i < kGSceneArrayCount; ++i)
        VisitArray(file.arrays, i, [&](const auto& array) {
            for (const auto& element : array)
                WriteElement(out, element);
        });
    for (uint32_t j = 0; j < kGSceneBufferArrayCount; ++j)
        VisitBufferArray(file, j, [&](const auto& array) {
            for (const auto& element : array)
                WriteElement(out, element);
        });

    for (size_t v = 0; v < file.vertexBuffers.size(); ++v) {
        if (!out.IsSwapping()) {
            out.WriteRaw(file.vertexData[v].data(), file.vertexData[v].size());
            continue;
        }
        // Swaps a copy, since the file is const and its vertex data must stay in memory order.
        std::vector<uint8_t> swapped = file.vertexData[v];
        SwapVertexFloats(swapped, layouts[v], GetSceneVertexSize(layouts[v]));
        out.WriteRaw(swapped.data(), swapped.size());
    }
    for (const std::vector<uint16_t>& indices : file.indexData) {
        // Collects the indices of a buffer into one block, so the stream gets a single write.
        // Index 0x1234 becomes the bytes 34 12, or 12 34 when swapping.
        std::vector<uint8_t> bytes(indices.size() * 2);
        for (size_t k = 0; k < indices.size(); ++k) {
            const uint16_t value = indices[k];
            bytes[2 * k] = static_cast<uint8_t>(out.IsSwapping() ? value >> 8 : value);
            bytes[2 * k + 1] = static_cast<uint8_t>(out.IsSwapping() ? value : value >> 8);
        }
        out.WriteRaw(bytes.data(), bytes.size());
    }
    // Single writes are not checked above; a failure in one of them is remembered by the output
    // and shows up here.
    return out.IsGood();
}
