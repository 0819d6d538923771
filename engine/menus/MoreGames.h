#pragma once
// The more-games promotion: one picture of other games whose rectangles
// are links to web pages. Its description is "tvr.xml" in the working
// folder:
//
//   <KorvellMoreGames version="1.2">
//     <image>promo/games.png</image>
//     <links>
//       <URL x="10" y="20" width="100" height="50">https://example.org/</URL>
//     </links>
//   </KorvellMoreGames>
//
// The version's number after the first "." must be 2 or more. The picture's
// path is relative to the working folder ("/" or "\" between folders); an
// absolute path or one with a ".." part is refused (logged), so the
// description never reaches files outside that folder. Link rectangles are
// pixels of the picture, origin at its top-left corner, y downwards; a
// rectangle with no width or height is dropped, and so (logged) is one not
// wholly inside the picture once its size is known.
//
// A click opens the link of the first area under the pointer only, even
// where areas overlap. Links open through OpenUrl (core/UrlOpener.h): only
// http and https addresses reach the browser, as one argument, never
// through a shell.
//
// Main thread.

#include "core/Singleton.h"
#include "engine/widgets/ChildFormSlot.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class cMoreGamesWindow;

struct cMoreGamesLink {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string url;
};

// One link's box in the picture's model space (one unit a pixel, y up).
struct cMoreGamesLinkArea {
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
    float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
    std::string url;

    // Inclusive on all six bounds.
    bool Contains(float x, float y, float z) const;
};

struct cMoreGamesDescription {
    // With "/" between folders; empty when the file names none.
    std::string imagePath;
    std::vector<cMoreGamesLink> links;
};

// Reads the description file; false (logged, except for a missing file)
// when it holds no usable promotion.
bool ReadMoreGamesDescription(const std::string& path, cMoreGamesDescription& out);

// True for a relative path without ".." parts.
bool IsPathInsideFolder(const std::string& path);

// The areas of the links on a picture of that size whose model bounds start
// at (mapMinX, mapMinY); none for a picture without size. A link not wholly
// inside the picture gets no area (logged).
std::vector<cMoreGamesLinkArea> BuildMoreGamesLinkAreas(const std::vector<cMoreGamesLink>& links,
                                                        int32_t imageWidth, int32_t imageHeight,
                                                        float mapMinX, float mapMinY);

// Every area that holds the point, in the links' order: a click there
// opens each of their links.
std::vector<const cMoreGamesLinkArea*> FindMoreGamesLinkAreas(const std::vector<cMoreGamesLinkArea>& areas,
                                                              float x, float y, float z);

class KorvellMoreGames : public cSingleton<KorvellMoreGames> {
public:
    static constexpr const char* kDescriptionFile = "tvr.xml";

    // Reads the description from the working folder.
    KorvellMoreGames();
    ~KorvellMoreGames() override;

    // Reads the description of a folder again ("" the working folder).
    void ReadDescription(const std::string& folder);
    // Makes the picture a texture named after its file (in the resource
    // file "::korvell_more_games_promo"); clears the loaded state when the
    // picture is missing (logged) or is no texture.
    void InstallPromo();
    // Shows the window, building it the first time, with the picture and
    // the link areas; false without a promotion or a scene.
    bool ShowWindow();
    cMoreGamesWindow* GetWindow() const;
    bool IsLoaded() const { return m_loaded; }
    // The picture's texture name.
    std::string GetTextureName() const;

    // Refuses (logged) a link that is no plain http or https address;
    // otherwise tells the game it lost the focus and opens the link. When
    // no browser could be started the game is told it is active again, the
    // window closes and the player is told that the page did not open. False when the link was
    // refused or could not be opened.
    bool OnLinkClicked(const std::string& url);

    // Told with the URL after a link was opened (never for one refused or
    // not opened), and with the window after it closed.
    std::function<void(const std::string&)> m_onLink;
    std::function<void(cMoreGamesWindow*)> m_onClosed;

private:
    void OnWindowReady(cMoreGamesWindow* window);

    cChildFormSlot m_windowSlot;
    std::string m_folder;
    std::vector<cMoreGamesLink> m_links;
    std::string m_imagePath;
    bool m_loaded = false;
};

KorvellMoreGames* GetMoreGames();
