/*
 * Follows a promotion from its XML description to a click on one of its links. Reading the file
 * gives a picture path and a list of links; installing checks that the picture exists; the links
 * then become areas over the picture, and a clicked URL goes to the opener. The fixture works in a
 * temporary folder and keeps two lists: what reached the opener, and what the promotion reported
 * through m_onLink. Comparing the two shows whether a link was refused, tried without success or
 * really opened. The promotion and the application are singletons, so the tests set them up and
 * remove them in a fixed order.
 */
#include "engine/menus/MoreGames.h"

#include "core/Singleton.h"
#include "core/UrlOpener.h"
#include "engine/app/Win32Application.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Nothing is escaped here, so both arguments must already be valid inside XML. An empty version
// still writes the attribute, as version="".
std::string Description(const std::string& version, const std::string& body) {
    return "<KorvellMoreGames version=\"" + version + "\">" + body + "</KorvellMoreGames>";
}

// Of the four entries two count as links: the note is not a URL element, and the flat one has
// width 0. The last URL has no x or y, which read as 0. The backslash in the picture path comes
// back as a forward slash.
const char* const kTwoLinks =
    "<image>promo\\games.png</image><links>"
    "<URL x=\"10\" y=\"20\" width=\"100\" height=\"50\">https://example.org/tide</URL>"
    "<note x=\"0\" y=\"0\" width=\"5\" height=\"5\">https://example.org/not-a-link</note>"
    "<URL x=\"5\" y=\"5\" width=\"0\" height=\"50\">https://example.org/flat</URL>"
    "<URL width=\"400\" height=\"300\">https://example.org/all</URL>"
    "</links>";

// Records the links instead of starting a browser.
class MoreGamesTest : public ::testing::Test {
protected:
    // Without a resource manager the promotion is not asked to load its
    // picture as a texture: one an earlier test of the program left goes.
    void SetUp() override {
        // This has to come before m_onLink is set below: the callback belongs to the promotion
        // object and would be destroyed with it.
        SingletoneBase::DestroyAll();
        // The URL is recorded before the result is given, so a failed start still shows up in
        // opened. browserStarts is read at each call, which lets a test change it between clicks.
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return browserStarts;
        });
        GetMoreGames()->m_onLink = [this](const std::string& url) { told.push_back(url); };
    }
    // The promotion a test read goes with it.
    void TearDown() override {
        // The opener holds a pointer to this fixture, and so does m_onLink. Both must be gone
        // before the fixture is, or a later link would write into a destroyed object.
        SetUrlOpener(nullptr);
        delete KorvellMoreGames::Instance();
    }

    // Each call overwrites the same tvr.xml; the expected log messages contain that name.
    bool Read(const std::string& text, cMoreGamesDescription& out) {
        folder.WriteFile("tvr.xml", text);
        return ReadMoreGamesDescription(folder / "tvr.xml", out);
    }

    cTempFolder folder;
    bool browserStarts = true;
    std::vector<std::string> opened;
    // What the game was told was opened.
    std::vector<std::string> told;
};

// The part after the dot is compared as a whole number, so "3.10" has minor version 10 and passes.
// The major number does not matter: "0.2" passes and "2.0" does not. Without a dot there is no
// minor version, and "2" is refused. The empty body shows that neither a picture nor links are
// needed for a successful read.
TEST_F(MoreGamesTest, TheMinorVersionMustBeTwoOrMore) {
    const struct {
        const char* version;
        bool accepted;
    } cases[] = {{"1.2", true},  {"0.2", true}, {"3.10", true}, {"1.1", false},
                 {"2.0", false}, {"2", false},  {"", false}};
    for (const auto& c : cases) {
        cLogCapture log;
        cMoreGamesDescription description;
        EXPECT_EQ(Read(Description(c.version, ""), description), c.accepted) << c.version;
        EXPECT_EQ(log.Contains("Reading tvr.xml: bad version number"), !c.accepted) << c.version;
    }
}

TEST_F(MoreGamesTest, BadOrMissingFilesGiveNoPromotion) {
    cMoreGamesDescription description;
    {
        // Must run before the first Read, which creates the file. A missing file is no error and
        // logs nothing.
        cLogCapture log;
        EXPECT_FALSE(ReadMoreGamesDescription(folder / "tvr.xml", description));
        EXPECT_TRUE(log.Lines().empty());
    }
    // Unclosed XML, another root element with a good version, and an empty file all end in the
    // same message.
    for (const char* text : {"<KorvellMoreGames version=\"1.2\"><image>", "<Promo version=\"1.2\"/>", ""}) {
        cLogCapture log;
        EXPECT_FALSE(Read(text, description)) << text;
        EXPECT_TRUE(log.Contains("Reading tvr.xml: bad file scheme, it's not an KorvellMoreGames.")) << text;
    }
}

TEST_F(MoreGamesTest, ReadsThePictureAndTheLinksWithSize) {
    cMoreGamesDescription description;
    ASSERT_TRUE(Read(Description("1.2", kTwoLinks), description));
    EXPECT_EQ(description.imagePath, "promo/games.png");
    ASSERT_EQ(description.links.size(), 2u);
    EXPECT_EQ(description.links[0].url, "https://example.org/tide");
    EXPECT_EQ(description.links[0].x, 10);
    EXPECT_EQ(description.links[0].height, 50);
    EXPECT_EQ(description.links[1].url, "https://example.org/all");
    EXPECT_EQ(description.links[1].x, 0);
    EXPECT_EQ(description.links[1].y, 0);
}

// Both kinds of slash separate folders, and a ".." between them is refused even where the path
// would end up inside, as in promo\..\x.png. Two dots within a name, as in "a..b", are fine.
TEST_F(MoreGamesTest, ThePictureMustStayInsideTheWorkingFolder) {
    const struct {
        const char* path;
        bool inside;
    } cases[] = {{"promo/games.png", true},        {"promo\\games.png", true},
                 {"a..b/games.png", true},         {"/etc/games.png", false},
                 {"\\games.png", false},           {"../games.png", false},
                 {"promo/../../games.png", false}, {"promo\\..\\x.png", false},
                 {"C:\\games.png", false},         {"..", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsPathInsideFolder(c.path), c.inside) << c.path;
        cLogCapture log;
        cMoreGamesDescription description;
        const bool read = Read(Description("1.2", std::string("<image>") + c.path + "</image>"), description);
        EXPECT_EQ(read, c.inside) << c.path;
        EXPECT_EQ(log.Contains("is not inside the working folder"), !c.inside) << c.path;
        // A refused path must not be left in the result either.
        if (!c.inside) {
            EXPECT_TRUE(description.imagePath.empty()) << c.path;
        }
    }
}

TEST_F(MoreGamesTest, AMissingPictureLeavesNoPromotion) {
    folder.WriteFile("tvr.xml", Description("1.2", kTwoLinks));
    KorvellMoreGames* promo = GetMoreGames();
    // Reading alone makes the promotion loaded; the picture is looked for in InstallPromo, which
    // drops the promotion when there is none. That is why it has to be read again below once the
    // picture exists.
    promo->ReadDescription(folder.Path());
    ASSERT_TRUE(promo->IsLoaded());
    {
        cLogCapture log;
        promo->InstallPromo();
        EXPECT_FALSE(promo->IsLoaded());
        EXPECT_TRUE(log.Contains("the picture \"promo/games.png\" is missing"));
    }
    folder.WriteFile("promo/games.png", "picture");
    promo->ReadDescription(folder.Path());
    promo->InstallPromo();
    EXPECT_TRUE(promo->IsLoaded());
    // The texture name is the file name without folder and extension: promo/games.png gives games.
    EXPECT_EQ(promo->GetTextureName(), "games");
    // Reading from a folder without a description also drops the promotion loaded before.
    promo->ReadDescription(folder / "elsewhere");
    EXPECT_FALSE(promo->IsLoaded());
}

TEST_F(MoreGamesTest, AreasTurnThePictureUpright) {
    const std::vector<cMoreGamesLink> links = {{10, 20, 100, 50, "https://example.org/tide"}};
    // Link y counts down from the picture's top, area y counts up from its bottom edge at -150.
    // The top is at -150 + 300 = 150, so the link spans 150 - 20 = 130 down to 130 - 50 = 80. In x
    // it starts at -200 + 10 = -190 and ends at -90.
    const std::vector<cMoreGamesLinkArea> areas = BuildMoreGamesLinkAreas(links, 400, 300, -200.0f, -150.0f);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_FLOAT_EQ(areas[0].minX, -190.0f);
    EXPECT_FLOAT_EQ(areas[0].maxX, -90.0f);
    EXPECT_FLOAT_EQ(areas[0].minY, 80.0f);
    EXPECT_FLOAT_EQ(areas[0].maxY, 130.0f);
    // The point is the area's top left corner: the edges belong to the area.
    EXPECT_TRUE(areas[0].Contains(-190.0f, 130.0f, 1.0f));
    EXPECT_FALSE(areas[0].Contains(-189.0f, 131.0f, 1.0f));
    // This point lies well within the rectangle; it is the 3.0 that puts it outside.
    EXPECT_FALSE(areas[0].Contains(-150.0f, 100.0f, 3.0f));
    EXPECT_TRUE(BuildMoreGamesLinkAreas(links, 0, 300, 0.0f, 0.0f).empty());
}

// Rectangles from the file reach past the picture or wrap in 32 bits: such
// a link gets no area, and the log says so.
TEST_F(MoreGamesTest, ALinkNotInsideThePictureGetsNoArea) {
    // Added in 32 bits, INT32_MAX + 10 would turn negative and pass a check against 400. The
    // corner case ends at exactly 399 + 1 = 400 and is kept, while 395 + 10 = 405 is too far.
    constexpr int32_t kMax = INT32_MAX;
    const struct {
        cMoreGamesLink link;
        bool kept;
    } cases[] = {
        {{0, 0, 400, 300, "whole"}, true},           {{399, 299, 1, 1, "corner"}, true},
        {{-1, 0, 10, 10, "left of it"}, false},      {{0, -10, 10, 10, "above it"}, false},
        {{395, 0, 10, 10, "past the right"}, false}, {{0, 295, 10, 10, "past the bottom"}, false},
        {{kMax, 0, 10, 10, "x wraps"}, false},       {{0, kMax - 5, 10, 10, "y wraps"}, false},
        {{0, 10, 10, kMax, "height wraps"}, false},
    };
    for (const auto& c : cases) {
        cLogCapture log;
        const std::vector<cMoreGamesLinkArea> areas = BuildMoreGamesLinkAreas({c.link}, 400, 300, 0.0f, 0.0f);
        EXPECT_EQ(areas.size(), c.kept ? 1u : 0u) << c.link.url;
        EXPECT_EQ(log.Contains("is not inside the 400x300 picture"), !c.kept) << c.link.url;
    }
}

// Where areas overlap, a click opens every link under it, in the links'
// order.
TEST_F(MoreGamesTest, OverlappingAreasUnderAClickOpenEveryLink) {
    const std::vector<cMoreGamesLink> links = {{10, 20, 100, 50, "https://example.org/tide"},
                                               {0, 0, 400, 300, "https://example.org/all"}};
    // With the origin at 0, 0 the first link covers x 10 to 110 and y 230 to 280, and the second
    // the whole picture. So (50, 250) hits both, (300, 10) only the second, and (500, 10) is right
    // of the picture.
    const std::vector<cMoreGamesLinkArea> areas = BuildMoreGamesLinkAreas(links, 400, 300, 0.0f, 0.0f);
    const auto urls = [&areas](float x, float y) {
        std::vector<std::string> found;
        for (const cMoreGamesLinkArea* area : FindMoreGamesLinkAreas(areas, x, y, 1.0f))
            found.push_back(area->url);
        return found;
    };
    const std::vector<std::string> both = urls(50.0f, 250.0f);
    EXPECT_EQ(both, (std::vector<std::string>{"https://example.org/tide", "https://example.org/all"}));
    EXPECT_EQ(urls(300.0f, 10.0f), std::vector<std::string>{"https://example.org/all"});
    EXPECT_TRUE(urls(500.0f, 10.0f).empty());

    for (const std::string& url : both)
        EXPECT_TRUE(GetMoreGames()->OnLinkClicked(url));
    EXPECT_EQ(opened, both);
    EXPECT_EQ(told, opened);
}

// The scheme is matched without regard to case. A good scheme is not enough: a line break later in
// the URL gets it refused, as does a character before the scheme.
TEST_F(MoreGamesTest, OnlyHttpAndHttpsLinksReachTheOpener) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"https://example.org/lighthouse", true},
                 {"http://example.org/tide", true},
                 {"HTTPS://example.org/", true},
                 {"ftp://example.org/", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"mailto:keeper@example.org", false},
                 {"-https://example.org/", false},
                 {"https://example.org/\nrm", false},
                 {"", false}};
    for (const auto& c : cases) {
        // The fixture's lists grow over the whole test, so each case needs them empty for its
        // count.
        opened.clear();
        told.clear();
        cLogCapture log;
        EXPECT_EQ(GetMoreGames()->OnLinkClicked(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(told, opened) << c.url << ": the game was told of a link that did not open";
        EXPECT_EQ(log.Contains("refusing to open a link"), !c.opens) << c.url;
    }
}

// m_onLink waits for the opener's success: the URL was tried, but is not reported.
TEST_F(MoreGamesTest, ALinkTheBrowserCannotOpenIsNotToldAsOpened) {
    browserStarts = false;
    EXPECT_FALSE(GetMoreGames()->OnLinkClicked("https://example.org/tide"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/tide"});
    EXPECT_TRUE(told.empty());
}

// The game went inactive for the browser; when none starts it must come
// back at once, or it stops drawing and taking input for good.
TEST_F(MoreGamesTest, WithoutABrowserTheGameStaysActiveAndThePlayerIsTold) {
    cWin32Application& app = *GetApplication();
    // Hides the fixture's list of the same name: this one holds the activation changes, 0 for
    // inactive and 1 for active.
    std::vector<int> told;
    app.AddListener(cAppHandler(&told, 1, [&](int active) { told.push_back(active); }));
    // The order matters. The failed start goes inactive and back, 0 then 1, and leaves the game
    // active for the second case, which then records just the 0.
    const struct {
        bool starts;
        std::vector<int> activations;
        bool active;
    } cases[] = {{false, {0, 1}, true}, {true, {0}, false}};
    for (const auto& c : cases) {
        browserStarts = c.starts;
        told.clear();
        cLogCapture log;
        EXPECT_EQ(GetMoreGames()->OnLinkClicked("https://example.org/tide"), c.starts);
        EXPECT_EQ(told, c.activations) << c.starts;
        EXPECT_EQ(app.IsActive(), c.active) << c.starts;
        EXPECT_EQ(log.Contains("no web browser could be started"), !c.starts) << c.starts;
    }
    // The listener refers to the local list, so the application must go before the test returns.
    delete cWin32Application::Instance();
}

TEST_F(MoreGamesTest, TheOpenerGetsTheLinkAsOneArgument) {
    // Text a shell would split or run stays one argument, unchanged.
    const std::string url = "https://example.org/a b;touch pwned&$(id)'\"";
    EXPECT_TRUE(GetMoreGames()->OnLinkClicked(url));
    EXPECT_EQ(opened, std::vector<std::string>{url});
    // Without an installed opener the browser starter gets the same list.
    EXPECT_EQ(BrowserCommand(url), (std::vector<std::string>{"xdg-open", url}));
}

}  // namespace
