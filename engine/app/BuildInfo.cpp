/*
 * Turns a platform index and two edition flags into the sizes, folders and product names the
 * program uses, and tells whether the current profile finished a chapter. The constructor copies
 * one table row and builds all three product ids at once, so GetProductId only has to pick one by
 * the flags of the moment. Chapter queries go through a source pointer that SetProfileVariables
 * stores without owning it.
 */
#include "engine/app/BuildInfo.h"

#include "core/Log.h"

namespace {

// suffix goes into the product ids and dataSuffix into the data folder; they are separate fields
// because the retina row needs "_retina" for one and "_iphone" for the other.
struct sPlatformRow {
    const char* suffix;
    int gameWidth, gameHeight;
    int screenWidth, screenHeight;
    const char* dataSuffix;
};

// By platform index. The retina build shares the iPhone's data.
constexpr sPlatformRow kPlatforms[cBuildInfo::kPlatformCount] = {
    {"_mac", 1024, 768, 1024, 768, "_mac"},           {"_iphone", 480, 320, 480, 320, "_iphone"},
    {"_retina", 960, 640, 960, 640, "_iphone"},       {"_ipad", 1024, 768, 1024, 768, "_ipad"},
    {"_android_s", 480, 320, 480, 320, "_android_s"}, {"", 1024, 768, 1024, 768, ""},
};

constexpr const char* kProductName = "Quenwick_Ossivane";

}  // namespace

// Bits that are not given are cleared: Set(1) then Set(2) leaves only the survey flag, and Set(3)
// sets both, where GetProductId prefers the richer id.
void cEditionFlags::Set(int bits) {
    m_richer = (bits & 1) != 0;
    m_survey = (bits & 2) != 0;
}

cEditionFlags* GetEditionFlags() {
    return cEditionFlags::Get();
}

cBuildInfo::cBuildInfo(int platform) {
    // Corrected before the table is indexed: with six rows, both -1 and 6 become 5.
    if (platform < 0 || platform >= kPlatformCount) {
        LOG_ERROR("cBuildInfo: unknown platform %d; the desktop is used", platform);
        platform = PLATFORM_DESKTOP;
    }
    const sPlatformRow& row = kPlatforms[platform];
    m_platform = platform;
    m_gameRect = {0, 0, row.gameWidth, row.gameHeight};
    m_screenRect = {0, 0, row.screenWidth, row.screenHeight};
    m_dataFolder = std::string("../data") + row.dataSuffix;
    // Builds are made on the desktop whatever the target.
    m_buildFolder = std::string("../build") + kPlatforms[PLATFORM_DESKTOP].suffix;
    m_viewRect = {};
    m_filePrefix = platform == PLATFORM_RETINA ? "retina_" : "";
    // The platform suffix comes after "_VX" but before "_survey": the Mac row ends in "_VX_mac"
    // and "_mac_survey".
    m_productIdRicher = std::string(kProductName) + "_VX" + row.suffix;
    m_productIdSurvey = std::string(kProductName) + row.suffix + "_survey";
    m_productIdPlain = std::string(kProductName) + row.suffix;
}

const std::string& cBuildInfo::GetFilePrefix() const {
    return m_filePrefix;
}

const std::string& cBuildInfo::GetVersion() const {
    static const std::string kVersion = "1.0.0";
    return kVersion;
}

const std::string& cBuildInfo::GetProductId() const {
    // The flags may change after start-up (tests, the edition switch), so the
    // choice is made at every call.
    const cEditionFlags* flags = GetEditionFlags();
    if (flags->m_richer)
        return m_productIdRicher;
    if (flags->m_survey)
        return m_productIdSurvey;
    return m_productIdPlain;
}

// A 1024 by 768 screen gives (-512, 384, 512, -384). Odd sizes lose the half towards zero: width
// 1025 gives -512 and 512.
sIntRect cBuildInfo::ViewRectForScreen(const sIntRect& screen) {
    float width = static_cast<float>(screen.right - screen.left);
    float height = static_cast<float>(screen.bottom - screen.top);
    return {static_cast<int>(-width / 2), static_cast<int>(height / 2), static_cast<int>(width / 2),
            static_cast<int>(-height / 2)};
}

cBuildInfo* GetBuildInfo() {
    return cBuildInfo::Get();
}

namespace {

const cProfileVariables* g_profileVariables = nullptr;

}  // namespace

void SetProfileVariables(const cProfileVariables* source) {
    g_profileVariables = source;
}

bool IsChapterFinished(int kind) {
    const char* variable = kind == CHAPTER_MAIN    ? "global.game_finished"
                           : kind == CHAPTER_BONUS ? "global.vx_finished"
                                                   : nullptr;
    if (!variable || !g_profileVariables)
        return false;
    std::string value;
    // Only the exact text "true" counts; a variable that cannot be read leaves the chapter
    // unfinished.
    return g_profileVariables->GetCurrentProfileVariable(variable, value) && value == "true";
}
