/*
 * Gives the holder an empty instance before registering it as a device listener.
 */
#include "engine/model/ModelInstanceHolder.h"

#include "engine/model/ModelInstance.h"

cModelInstanceHolder::cModelInstanceHolder() : m_instance(std::make_unique<cModelInstance>()) {
    AddDeviceListener(this);
}

cModelInstanceHolder::~cModelInstanceHolder() = default;
