#pragma once
// What this build is: the edition (cEditionFlags) and the platform with its
// sizes, folders, version and product id (cBuildInfo). Both are services
// created on first use; the game main function touches them first of all.

#include "core/Singleton.h"

#include <string>

// A rectangle of four ints.
struct sIntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const sIntRect&) const = default;
};

class cEditionFlags : public cSingleton<cEditionFlags> {
public:
    // Bit 0: the richer edition (bonus chapter, "vx" names). Bit 1: a survey
    // build. Both flags are overwritten.
    void Set(int bits);

    bool IsRicher() const { return m_richer; }
    bool IsSurvey() const { return m_survey; }

    bool m_richer = false;
    bool m_survey = false;
};

cEditionFlags* GetEditionFlags();

// Platform indexes. This system is always the desktop; the others are kept so
// that data made for them is named the way they name it.
enum ePlatform {
    PLATFORM_MAC = 0,
    PLATFORM_IPHONE = 1,
    PLATFORM_RETINA = 2,
    PLATFORM_IPAD = 3,
    PLATFORM_ANDROID_SMALL = 4,
    PLATFORM_DESKTOP = 5,
};

class cBuildInfo : public cSingleton<cBuildInfo> {
public:
    static constexpr int kPlatformCount = 6;

    cBuildInfo() : cBuildInfo(PLATFORM_DESKTOP) {}
    // Another platform's values, for checking the platform table; an index
    // outside the table is taken as the desktop (logged).
    explicit cBuildInfo(int platform);

    int GetPlatform() const { return m_platform; }
    bool IsMac() const { return m_platform == PLATFORM_MAC; }
    bool IsNotIphone() const { return m_platform != PLATFORM_IPHONE && m_platform != PLATFORM_RETINA; }

    sIntRect GetGameRect() const { return m_gameRect; }
    sIntRect GetScreenRect() const { return m_screenRect; }
    const std::string& GetDataFolder() const { return m_dataFolder; }
    const std::string& GetBuildFolder() const { return m_buildFolder; }
    // "retina_" on the retina platform, else empty.
    const std::string& GetFilePrefix() const;
    const std::string& GetVersion() const;
    // Chosen by the edition flags at the time of the call: the richer edition
    // "Quenwick_Ossivane_VX", else a survey build "Quenwick_Ossivane_survey",
    // else "Quenwick_Ossivane" (each with the platform suffix before any
    // "_survey"). It names the window class, the single-instance lock, the
    // per-user folder and the settings file.
    const std::string& GetProductId() const;

    // The screen centred on the origin with y upwards; written once at
    // start-up, read by the location logic to keep objects on screen.
    void SetViewRect(const sIntRect& rect) { m_viewRect = rect; }
    sIntRect GetViewRect() const { return m_viewRect; }
    // (-w/2, h/2, w/2, -h/2) of a screen rectangle, each truncated.
    static sIntRect ViewRectForScreen(const sIntRect& screen);

    int m_platform;
    sIntRect m_gameRect;
    sIntRect m_screenRect;
    std::string m_dataFolder;
    std::string m_buildFolder;
    sIntRect m_viewRect;

private:
    std::string m_filePrefix;
    std::string m_productIdRicher;
    std::string m_productIdSurvey;
    std::string m_productIdPlain;
};

cBuildInfo* GetBuildInfo();

// Chapter kinds of IsChapterFinished.
enum eChapter { CHAPTER_MAIN = 1, CHAPTER_BONUS = 2 };

// What IsChapterFinished asks of the player profiles, which live in a higher
// layer: the profile manager implements it and registers itself at start-up.
class cProfileVariables {
public:
    virtual ~cProfileVariables() = default;
    // The current profile's variable of that name; false when there is no
    // current profile (value then stays as it was).
    virtual bool GetCurrentProfileVariable(const std::string& name, std::string& value) const = 0;
};

// Registers the profile source (null: none). Main thread; the source must
// outlive its registration.
void SetProfileVariables(const cProfileVariables* source);

// Whether the current profile finished the main chapter (kind 1,
// "global.game_finished" is "true") or the bonus chapter (kind 2,
// "global.vx_finished" is "true"). False without a registered profile
// source, without a current profile and for any other kind.
bool IsChapterFinished(int kind);
