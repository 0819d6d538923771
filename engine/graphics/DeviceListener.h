#pragma once
// The device-listener list: owners of device objects that do not survive a
// reset (dynamic vertex buffers, render-target textures) join it and are told
// before (OnLost: release) and after (OnReset: create again) every reset.
// Separate from the service's header so that buffers, textures and model
// instances can listen without seeing the whole service.
//
// Threads: loader threads join and leave while creating and destroying
// dynamic buffers and render targets; the list has its own lock, which the
// walk of a reset holds.

#include <cstddef>

class cGpuDevice;

class cDeviceListener {
public:
    cDeviceListener() = default;
    // Leaves the list.
    virtual ~cDeviceListener();
    virtual void OnLost() {}
    virtual void OnReset() {}
};

// Appends the listener unless it is listed already.
void AddDeviceListener(cDeviceListener* listener);
void RemoveDeviceListener(cDeviceListener* listener);
size_t GetDeviceListenerCount();

// The graphics service's device, or null while there is no service (never
// creates one) or no device. What listeners create their objects on.
cGpuDevice* GetCurrentDevice();
