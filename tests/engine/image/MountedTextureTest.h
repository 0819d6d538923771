#pragma once
// Bases of the tests that load texture resources on a device that records
// instead of drawing: with the texture types registered, and with files
// written into a temporary folder mounted as a resource source.

#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "tests/support/TempFolder.h"

#include "tests/engine/graphics/RecordingDeviceTest.h"

class cTextureDeviceTest : public cRecordingDeviceTest {
protected:
    void SetUp() override {
        cRecordingDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterTextureTypes(*GetResourceManager(), GetServiceTextureDefaults);
    }
};

class cMountedTextureTest : public cTextureDeviceTest {
protected:
    void TearDown() override {
        GetResourceManager()->RemoveFile(m_folder.Path());
        SingletoneBase::DestroyAll();
    }

    cTempFolder m_folder;
};
