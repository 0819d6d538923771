#pragma once
// Base of the tests that run the graphics service on a device that records
// instead of drawing: every texture and buffer keeps its processor copy, so
// sizes and texels can be checked without a GL context.

#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "platform/gpu/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>

class cRecordingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        cGraphics* graphics = GetGraphics();
        graphics->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1040});
        cVideoSettings settings;
        settings.window = true;
        ASSERT_TRUE(graphics->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>()));
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }
};
