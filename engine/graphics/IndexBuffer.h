#pragma once
// A 16-bit index buffer of the graphics service, with the count, capacity
// and growth rule of every device buffer (DeviceBuffer.h) and its own
// process-wide cache of the buffer made current. Index buffers are static:
// their contents survive device resets, so they never join the listeners.

#include "engine/graphics/DeviceBuffer.h"

#include <cstdint>
#include <memory>

class cDirectXIndexBuffer : public cDeviceBuffer<cGpuIndexBuffer> {
public:
    cDirectXIndexBuffer() = default;
    ~cDirectXIndexBuffer() override;

    void SetCount(uint32_t count);
    // count 0: up to the count in use; null when first is not below it. The
    // caller unlocks (Unlock).
    uint16_t* Lock(uint32_t first, uint32_t count, eBufferLockKind kind);
    // Keeps the indices already counted when it has to grow.
    void Append(const uint16_t* indices, uint32_t count);
    // Exactly count indices: the capacity becomes count.
    void Assign(const uint16_t* indices, uint32_t count);
    void Select();

private:
    std::unique_ptr<cGpuIndexBuffer> MakeDeviceBuffer(cGpuDevice& device) override;
    size_t ElementSize() const override { return sizeof(uint16_t); }
    void ForgetIfCurrent() override;
};
