/*
 * Checks the build description for the running edition and platform, and the question whether a
 * chapter is finished. Two pieces of state are shared by the whole process: the edition flags,
 * which the product id is built from, and the registered profile source, which the chapter check
 * asks. Tests that change either one hold a scope object, so the next test starts from the former
 * flags and from no source. Platform cases build their own cBuildInfo, while the desktop and
 * edition cases use the shared one from GetBuildInfo.
 */
#include "engine/app/BuildInfo.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Puts the process's edition flags back after a test that changes them.
class cEditionFlagsGuard {
public:
    // Must be built before the test's first Set, otherwise it would save the test's own value
    // instead of the one to go back to.
    cEditionFlagsGuard() : m_richer(GetEditionFlags()->m_richer), m_survey(GetEditionFlags()->m_survey) {}
    // Rebuilds the mask that Set takes, bit 0 for richer and bit 1 for survey, so true and true
    // give 1 | 2 = 3. Being a destructor, it also runs when a failed ASSERT leaves the test early.
    ~cEditionFlagsGuard() { GetEditionFlags()->Set((m_richer ? 1 : 0) | (m_survey ? 2 : 0)); }

private:
    bool m_richer, m_survey;
};

}  // namespace

TEST(BuildInfoTest, EditionBitsChooseTheProductId) {
    cEditionFlagsGuard guard;
    struct Case {
        int bits;
        bool richer, survey;
        const char* productId;
    };
    // In order: each Set overwrites both flags, so a case after "3" catches a
    // flag that is only ever set.
    const Case kCases[] = {
        {1, true, false, "Quenwick_Ossivane_VX"},     {2, false, true, "Quenwick_Ossivane_survey"},
        {3, true, true, "Quenwick_Ossivane_VX"},  // the richer edition wins
        {2, false, true, "Quenwick_Ossivane_survey"}, {0, false, false, "Quenwick_Ossivane"},
        {4, false, false, "Quenwick_Ossivane"},  // no meaning beyond bit 1
        {-1, true, true, "Quenwick_Ossivane_VX"},
    };
    // The same shared object is asked after each Set, so the id has to follow the flags at the
    // moment of the call. The value 4 is binary 100 and sets neither flag, while -1 has all bits
    // set and so gives both.
    for (const Case& c : kCases) {
        GetEditionFlags()->Set(c.bits);
        EXPECT_EQ(GetEditionFlags()->IsRicher(), c.richer) << c.bits;
        EXPECT_EQ(GetEditionFlags()->IsSurvey(), c.survey) << c.bits;
        EXPECT_EQ(GetBuildInfo()->GetProductId(), c.productId) << c.bits;
    }
}

TEST(BuildInfoTest, DesktopBuild) {
    const cBuildInfo* info = GetBuildInfo();
    // Two calls must give the same address: there is one shared object, not a new one for each
    // caller.
    EXPECT_EQ(info, GetBuildInfo());
    EXPECT_TRUE(cBuildInfo::IsCreated());
    EXPECT_EQ(info->GetPlatform(), 5);
    EXPECT_FALSE(info->IsMac());
    EXPECT_TRUE(info->IsNotIphone());
    EXPECT_EQ(info->GetGameRect(), (sIntRect{0, 0, 1024, 768}));
    EXPECT_EQ(info->GetScreenRect(), (sIntRect{0, 0, 1024, 768}));
    EXPECT_EQ(info->GetDataFolder(), "../data");
    EXPECT_EQ(info->GetBuildFolder(), "../build");
    EXPECT_EQ(info->GetFilePrefix(), "");
    EXPECT_EQ(info->GetVersion(), "1.0.0");
}

TEST(BuildInfoTest, PlatformTable) {
    cEditionFlagsGuard guard;
    // With both flags clear, the ids in the table carry the platform suffix alone.
    GetEditionFlags()->Set(0);
    struct Case {
        int platform;
        bool mac, notIphone;
        int width, height;
        const char* dataFolder;
        const char* prefix;
        const char* productId;
    };
    // IsMac and IsNotIphone are not opposites: rows 3 to 5 are neither Mac nor iPhone, and only
    // rows 1 and 2 give false for notIphone.
    const Case kCases[] = {
        {0, true, true, 1024, 768, "../data_mac", "", "Quenwick_Ossivane_mac"},
        {1, false, false, 480, 320, "../data_iphone", "", "Quenwick_Ossivane_iphone"},
        {2, false, false, 960, 640, "../data_iphone", "retina_", "Quenwick_Ossivane_retina"},
        {3, false, true, 1024, 768, "../data_ipad", "", "Quenwick_Ossivane_ipad"},
        {4, false, true, 480, 320, "../data_android_s", "", "Quenwick_Ossivane_android_s"},
        {5, false, true, 1024, 768, "../data", "", "Quenwick_Ossivane"},
    };
    for (const Case& c : kCases) {
        cBuildInfo info(c.platform);
        EXPECT_EQ(info.GetPlatform(), c.platform);
        EXPECT_EQ(info.IsMac(), c.mac) << c.platform;
        EXPECT_EQ(info.IsNotIphone(), c.notIphone) << c.platform;
        EXPECT_EQ(info.GetGameRect(), (sIntRect{0, 0, c.width, c.height})) << c.platform;
        EXPECT_EQ(info.GetScreenRect(), (sIntRect{0, 0, c.width, c.height})) << c.platform;
        EXPECT_EQ(info.GetDataFolder(), c.dataFolder) << c.platform;
        EXPECT_EQ(info.GetBuildFolder(), "../build") << c.platform;
        EXPECT_EQ(info.GetFilePrefix(), c.prefix) << c.platform;
        EXPECT_EQ(info.GetProductId(), c.productId) << c.platform;
    }
    // The suffix goes before "_survey" and after "_VX".
    cBuildInfo retina(PLATFORM_RETINA);
    // The object was built while both flags were clear, yet its id changes with each Set, so the
    // id may not be stored at construction.
    GetEditionFlags()->Set(2);
    EXPECT_EQ(retina.GetProductId(), "Quenwick_Ossivane_retina_survey");
    GetEditionFlags()->Set(1);
    EXPECT_EQ(retina.GetProductId(), "Quenwick_Ossivane_VX_retina");
}

TEST(BuildInfoTest, UnknownPlatformIsTakenAsTheDesktop) {
    // The two values next to the valid range of 0 to 5, one on each side.
    for (int platform : {-1, 6}) {
        // A new capture for each value, so the count of one error below belongs to this
        // construction alone.
        cLogCapture log;
        cBuildInfo info(platform);
        EXPECT_EQ(info.GetPlatform(), PLATFORM_DESKTOP) << platform;
        EXPECT_EQ(info.GetDataFolder(), "../data") << platform;
        EXPECT_EQ(log.ErrorCount(), 1) << platform;
    }
}

TEST(BuildInfoTest, ViewRectIsTheScreenCentredWithYUp) {
    struct Case {
        sIntRect screen, view;
    };
    // Half the width goes to left and right, half the height to top and bottom, with top positive.
    // For 1023 by 767 the halves are 511 and 383, so the view spans 1022 by 766, one less than the
    // screen each way.
    const Case kCases[] = {
        {{0, 0, 1024, 768}, {-512, 384, 512, -384}},
        {{0, 0, 1023, 767}, {-511, 383, 511, -383}},  // halves are truncated toward zero
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(cBuildInfo::ViewRectForScreen(c.screen), c.view)
            << c.screen.right << "x" << c.screen.bottom;

    // Construction leaves the view rect all zero although the screen rect is already known; it
    // changes only when a caller passes one to SetViewRect.
    cBuildInfo info;
    EXPECT_EQ(info.GetViewRect(), sIntRect{});
    info.SetViewRect(cBuildInfo::ViewRectForScreen(info.GetScreenRect()));
    EXPECT_EQ(info.GetViewRect(), (sIntRect{-512, 384, 512, -384}));
}

namespace {

// A profile source with fixed variables; without a current profile it
// answers nothing.
class cFakeProfile : public cProfileVariables {
public:
    // The return value tells whether there is a profile, not whether the variable exists: an
    // unknown name gives true and an empty string.
    bool GetCurrentProfileVariable(const std::string& name, std::string& value) const override {
        if (!hasProfile)
            return false;
        auto entry = variables.find(name);
        value = entry == variables.end() ? std::string() : entry->second;
        return true;
    }
    bool hasProfile = true;
    std::map<std::string, std::string> variables;
};

// Registers a source for one test.
class cProfileScope {
public:
    // Declare it after the profile it registers, as both tests do: it is then destroyed first, and
    // the source is unregistered while the profile still exists.
    explicit cProfileScope(const cProfileVariables* source) { SetProfileVariables(source); }
    // Goes back to no source, not to an earlier one, so an inner scope would also end the
    // registration of an outer one.
    ~cProfileScope() { SetProfileVariables(nullptr); }
};

}  // namespace

TEST(BuildInfoTest, NoChapterIsFinishedWithoutAProfile) {
    // No scope exists yet, so this covers having no registered source, unlike the source below
    // that is registered but answers false.
    for (int kind : {int(CHAPTER_MAIN), int(CHAPTER_BONUS), 0, 3})
        EXPECT_FALSE(IsChapterFinished(kind)) << kind;
    // A profile source without a current profile: its variables count for nothing.
    cFakeProfile profile;
    profile.hasProfile = false;
    // Both variables hold the finished value, so only the false answer of the source can keep the
    // chapters unfinished.
    profile.variables = {{"global.game_finished", "true"}, {"global.vx_finished", "true"}};
    cProfileScope scope(&profile);
    for (int kind : {int(CHAPTER_MAIN), int(CHAPTER_BONUS)})
        EXPECT_FALSE(IsChapterFinished(kind)) << kind;
}

TEST(BuildInfoTest, EachChapterIsFinishedByItsOwnProfileVariable) {
    struct Case {
        const char* gameFinished;
        const char* vxFinished;
        int kind;
        bool expected;
    };
    // The first four rows set one variable at a time and ask for both chapters, so swapped
    // variable names would fail.
    const Case kCases[] = {
        {"true", "", CHAPTER_MAIN, true},
        {"true", "", CHAPTER_BONUS, false},
        {"", "true", CHAPTER_BONUS, true},
        {"", "true", CHAPTER_MAIN, false},
        {"True", "TRUE", CHAPTER_MAIN, false},  // exactly "true"
        {"1", "1", CHAPTER_BONUS, false},
        {"true", "true", 0, false},  // no such chapter
        {"true", "true", 3, false},
    };
    for (const Case& c : kCases) {
        cFakeProfile profile;
        profile.variables = {{"global.game_finished", c.gameFinished}, {"global.vx_finished", c.vxFinished}};
        cProfileScope scope(&profile);
        EXPECT_EQ(IsChapterFinished(c.kind), c.expected)
            << c.kind << " game_finished=" << c.gameFinished << " vx_finished=" << c.vxFinished;
    }
}
