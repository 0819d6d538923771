/*
 * Checks that shader files are known to the resource manager as types that can be created, loaded
 * and found by name, and that the effect path stays switched off while frames run. The tests use
 * the process-wide resource manager and graphics service, so each one sets up the registration or
 * device it needs.
 */
#include "engine/graphics/EffectPath.h"

#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>

TEST(EffectPathTest, ShaderResourceTypesAreRegistered) {
    RegisterShaderResourceTypes();
    cResourceManager* manager = GetResourceManager();
    struct Case {
        const char* extension;
        const char* type;
    };
    // Two extensions may share a type: "fxo" has to produce a resource that calls itself "fx",
    // while its name keeps the extension it was created with.
    const Case kCases[] = {{"fx", "fx"}, {"fxo", "fx"}, {"glsl", "glsl"}, {"ps3shader", "ps3shader"}};
    for (const Case& c : kCases) {
        EXPECT_EQ(manager->GetTypeForExtension(c.extension), c.type) << c.extension;
        std::unique_ptr<cResource> resource(manager->CreateResourceByExtension(
            c.extension, std::string("water.") + c.extension, cResourceSource()));
        ASSERT_NE(resource, nullptr) << c.extension;
        EXPECT_STREQ(resource->GetTypeName(), c.type) << c.extension;
        EXPECT_EQ(resource->GetName(), std::string("water.") + c.extension);
        // Nothing is compiled: loading and unloading succeed without data.
        EXPECT_TRUE(resource->Load()) << c.extension;
        EXPECT_TRUE(resource->Unload()) << c.extension;
    }
}

TEST(EffectPathTest, RegisteredShadersAreFoundByName) {
    RegisterShaderResourceTypes();
    std::unique_ptr<cResource> resource(
        GetResourceManager()->CreateResource("glsl", "blur.glsl", cResourceSource()));
    ASSERT_NE(resource, nullptr);
    // Creating a resource does not make it findable; Register does. The unique_ptr keeps owning
    // the object, so it is unregistered before the pointer destroys it at the end.
    resource->Register();
    cShaderResource* found = FindResource<cShaderResource>("blur.glsl");
    EXPECT_EQ(found, resource.get());
    if (found)
        found->DecRef();
    resource->Unregister();
    EXPECT_EQ(cShaderResource::Registry().Find("blur.glsl"), nullptr);
}

TEST(EffectPathTest, SwitchStaysOffThroughFrames) {
    EXPECT_FALSE(IsEffectPathOn());
    auto backend = std::make_unique<cRecordingBackend>();
    cVideoSettings settings;
    settings.window = true;
    ASSERT_TRUE(GetGraphics()->CreateDeviceWithBackend(settings, std::move(backend)));
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(GetGraphics()->BeginFrame());
        // Asked between BeginFrame and EndFrame, where an effect would be in use.
        EXPECT_FALSE(GetGraphics()->IsEffectActive());
        GetGraphics()->EndFrame();
    }
    EXPECT_FALSE(IsEffectPathOn());
    // Takes down the graphics service with its recording device, so that later tests in the
    // process do not inherit them.
    SingletoneBase::DestroyAll();
}
