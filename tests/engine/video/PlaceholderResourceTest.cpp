// Files of the "mp4" type load as placeholders: found by name, never decoded
// and stored uncompressed.

#include "engine/video/PlaceholderResource.h"
#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceholderResourceTest, AnMp4FileLoadsAsAPlaceholder) {
    cFreshManager manager;
    cTempFolder folder;
    cScopedCurrentFolder current(folder.Path());
    RegisterMp4ResourceType();
    folder.WriteFile("data/Clip.MP4", "not a movie the engine plays");
    cLogCapture log;
    GetResourceManager()->AddFile("data");

    cResourceRef<cPlaceholderResource> clip("clip");
    ASSERT_TRUE(clip);
    EXPECT_STREQ(clip->GetTypeName(), "mp4");
    EXPECT_FALSE(clip->IsCompressible());
    EXPECT_TRUE(clip->GetSource().HasStream());
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
