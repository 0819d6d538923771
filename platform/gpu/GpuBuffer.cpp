/*
 * Lays out vertex and index buffers over a cBufferStorage and hands out checked ranges of it. A
 * vertex buffer first turns its format into attribute locations and a stride, and only then
 * creates its storage, because the byte size depends on the stride. A refusal at either step
 * leaves the storage uncreated, which is what IsValid and Lock test from then on. Both destructors
 * report the storage and the GL name to the device, which queues the name for release.
 */
#include "platform/gpu/GpuBuffer.h"

#include "core/Log.h"
#include "platform/gpu/GlShaderGen.h"
#include "platform/gpu/GpuDevice.h"

namespace {

// Where a declared element goes; -1 for what the fixed-function path does not read.
int LocationOfUsage(uint8_t usage, uint8_t index) {
    switch (usage) {
    case DECLUSAGE_POSITION:
    case DECLUSAGE_POSITIONT:
        return index == 0 ? kGlAttribPosition : -1;
    case DECLUSAGE_NORMAL:
        return index == 0 ? kGlAttribNormal : -1;
    case DECLUSAGE_COLOR:
        return index == 0 ? kGlAttribDiffuse : index == 1 ? kGlAttribSpecular : -1;
    case DECLUSAGE_TEXCOORD:
        // Set 3, for example, goes to location 4 + 3 = 7.
        return index < kMaxTextureCoordinateSets ? kGlAttribTexCoord0 + index : -1;
    default:
        return -1;
    }
}

}  // namespace

cGpuVertexBuffer::cGpuVertexBuffer(cGpuDevice* device, uint32_t fvf, const cVertexDeclaration* declaration,
                                   uint32_t capacity, bool dynamic)
    : m_device(device), m_fvf(fvf), m_capacity(capacity), m_dynamic(dynamic) {
    if (!BuildAttribs(declaration))
        return;
    // The zero test on the stride guards the division. Dividing the limit, rather than multiplying
    // the capacity, refuses an oversized request without the product ever being computed.
    if (m_stride == 0 || capacity == 0 || capacity > kMaxBufferBytes / m_stride) {
        LOG_ERROR("vertex buffer of %u vertices of %u bytes refused", capacity, m_stride);
        return;
    }
    m_storage.Create(BUFFER_VERTEX, capacity * m_stride,
                     dynamic ? BUFFER_USAGE_DYNAMIC : BUFFER_USAGE_STATIC);
}

cGpuVertexBuffer::~cGpuVertexBuffer() {
    // This body runs before m_storage is destroyed, so the device can still compare the storage's
    // address with the bound buffer's.
    if (m_device)
        m_device->OnBufferDestroyed(&m_storage, m_handle);
}

bool cGpuVertexBuffer::BuildAttribs(const cVertexDeclaration* declaration) {
    // A code is laid out as its equivalent declaration (same offsets and stride).
    cVertexDeclaration fromFvf;
    if (m_fvf == FVF_DECLARATION) {
        if (!declaration || declaration->IsEmpty()) {
            LOG_ERROR("vertex buffer without a declaration");
            return false;
        }
    } else {
        if (!fromFvf.SetFromFvf(m_fvf))
            return false;
        declaration = &fromFvf;
    }
    for (const sVertexElement& e : declaration->GetElements()) {
        // One stream feeds the buffer: elements of other streams are passed over, and the stride
        // below is that of stream 0 too.
        if (e.stream != 0)
            continue;
        int location = LocationOfUsage(e.usage, e.usageIndex);
        if (location < 0)
            continue;
        if (e.usage == DECLUSAGE_POSITIONT)
            m_transformed = true;
        if (location == kGlAttribDiffuse)
            m_hasDiffuse = true;
        if (location == kGlAttribSpecular)
            m_hasSpecular = true;
        m_attribs.push_back({location, GetGlAttribFormat(e.type), e.offset});
    }
    m_stride = declaration->GetStride(0);
    return true;
}

void* cGpuVertexBuffer::Lock(uint32_t first, uint32_t count, uint32_t flags) {
    if (!m_storage.IsCreated())
        return nullptr;
    // Testing first before the subtraction keeps it from wrapping. With a capacity of 100, first
    // 90 allows a count up to 10. A count of 0 passes and reaches the storage as a size of 0.
    if (first >= m_capacity || count > m_capacity - first) {
        LOG_ERROR("vertex buffer lock of %u vertices from %u outside %u", count, first, m_capacity);
        return nullptr;
    }
    return m_storage.Lock(first * m_stride, count * m_stride, flags);
}

cGpuIndexBuffer::cGpuIndexBuffer(cGpuDevice* device, uint32_t capacity, bool dynamic)
    : m_device(device), m_capacity(capacity), m_dynamic(dynamic) {
    // An index takes 2 bytes, hence half the byte limit.
    if (capacity == 0 || capacity > kMaxBufferBytes / 2) {
        LOG_ERROR("index buffer of %u indices refused", capacity);
        return;
    }
    m_storage.Create(BUFFER_INDEX16, capacity * 2, dynamic ? BUFFER_USAGE_DYNAMIC : BUFFER_USAGE_STATIC);
}

cGpuIndexBuffer::~cGpuIndexBuffer() {
    if (m_device)
        m_device->OnBufferDestroyed(&m_storage, m_handle);
}

uint16_t* cGpuIndexBuffer::Lock(uint32_t first, uint32_t count, uint32_t flags) {
    if (!m_storage.IsCreated())
        return nullptr;
    if (first >= m_capacity || count > m_capacity - first) {
        LOG_ERROR("index buffer lock of %u indices from %u outside %u", count, first, m_capacity);
        return nullptr;
    }
    return reinterpret_cast<uint16_t*>(m_storage.Lock(first * 2, count * 2, flags));
}
