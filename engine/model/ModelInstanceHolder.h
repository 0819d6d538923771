#pragma once
// Owns one model instance for a model reference (the geometry of a picking
// shape) or a visual that draws it. It is a device listener, told nothing it
// has to act on. Apart from ModelInstance.h so that the headers of visuals
// that hold one need not see the instance's materials and buffers.

#include "engine/graphics/DeviceListener.h"

#include <memory>

class cModelInstance;

class cModelInstanceHolder : public cDeviceListener {
public:
    cModelInstanceHolder();
    // The instance goes first, then the holder leaves the listener list.
    ~cModelInstanceHolder() override;

    cModelInstance& GetInstance() { return *m_instance; }
    const cModelInstance& GetInstance() const { return *m_instance; }

private:
    std::unique_ptr<cModelInstance> m_instance;
};
