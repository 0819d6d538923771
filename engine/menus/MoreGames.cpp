/*
 * Turns an XML description into a clickable promotion picture and opens the web links behind it.
 * The description is read and checked into a path and link rectangles, the picture is then
 * installed as a texture, and the window gets both when it is shown. One loaded flag joins these
 * steps: a failed read or an unusable picture clears it, and ShowWindow() then refuses. So the
 * order is ReadDescription(), InstallPromo(), ShowWindow(). Clicks come back from the window
 * through OnLinkClicked().
 */
#include "engine/menus/MoreGames.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/UrlOpener.h"
#include "engine/app/Win32Application.h"
#include "engine/image/TextureResource.h"
#include "engine/menus/MoreGamesWindow.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/resources/Xml.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr const char* kRootName = "KorvellMoreGames";
constexpr const char* kPromoResourceFile = "::korvell_more_games_promo";

// The minor number of "major.minor" must be 2 or more; the major number is
// not looked at.
bool IsAcceptedVersion(const std::string& version) {
    const size_t dot = version.find('.');
    // The part after the first dot is compared as a whole number, not as a decimal: "1.10" gives
    // 10 and passes, "1.1" gives 1 and fails, and "2" fails for having no dot.
    return dot != std::string::npos && ReadLeadingInt(std::string_view(version).substr(dot + 1)) >= 2;
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

bool cMoreGamesLinkArea::Contains(float x, float y, float z) const {
    return x >= minX && x <= maxX && y >= minY && y <= maxY && z >= minZ && z <= maxZ;
}

// Splits the path at its slashes and refuses a part that is exactly "..": "promo/../x.png" fails,
// while "a..b.png" passes. A colon anywhere is refused, which covers drive letters. Backslashes
// are turned first, so "promo\..\x.png" is caught too.
bool IsPathInsideFolder(const std::string& path) {
    const std::string native = WithSlashes(path);
    if (native.empty() || native.front() == '/' || native.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The bound includes size() itself, so a path ending in "/" has its empty last part looked at.
    // After the last part, start becomes size() + 1 and the loop ends.
    while (start <= native.size()) {
        size_t end = native.find('/', start);
        if (end == std::string::npos)
            end = native.size();
        if (native.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool ReadMoreGamesDescription(const std::string& path, cMoreGamesDescription& out) {
    // Reset first, and filled only after the checks that can fail: with a false result the caller
    // holds an empty description, not half of one.
    out = cMoreGamesDescription();
    if (!PathExists(path))
        return false;
    cXmlDocument document;
    if (!document.LoadFile(path) || document.GetRoot().GetName() != kRootName) {
        LOG_WARNING("Reading tvr.xml: bad file scheme, it's not an KorvellMoreGames.");
        return false;
    }
    const cXmlNode& root = document.GetRoot();
    if (!IsAcceptedVersion(GetXmlAttribute(&root, "version", ""))) {
        LOG_WARNING("Reading tvr.xml: bad version number");
        return false;
    }
    // A file without a picture still reads successfully, with an empty path; InstallPromo() is
    // what turns that into "not loaded".
    if (const cXmlNode* image = root.FindChild("image"); image && !image->GetValue().empty()) {
        const std::string picture(image->GetValue());
        if (!IsPathInsideFolder(picture)) {
            LOG_WARNING("Reading tvr.xml: the picture \"%s\" is not inside the working folder",
                        picture.c_str());
            return false;
        }
        out.imagePath = WithSlashes(picture);
    }
    if (const cXmlNode* links = root.FindChild("links")) {
        for (const cXmlNode* node = links->GetFirstChild(); node; node = node->GetNext()) {
            if (node->GetName() != "URL")
                continue;
            cMoreGamesLink link;
            link.x = GetXmlAttributeInt(node, "x", 0);
            link.y = GetXmlAttributeInt(node, "y", 0);
            link.width = GetXmlAttributeInt(node, "width", 0);
            link.height = GetXmlAttributeInt(node, "height", 0);
            link.url = node->GetValue();
            if (link.width > 0 && link.height > 0)
                out.links.push_back(std::move(link));
        }
    }
    return true;
}

// Moves each rectangle from picture pixels, y down, to the map's model space, y up. With a picture
// 200 high, a link at y 20 with height 50 and mapMinY -100, minY is -100 + (200 - 20 - 50) = 30
// and maxY is 80.
std::vector<cMoreGamesLinkArea> BuildMoreGamesLinkAreas(const std::vector<cMoreGamesLink>& links,
                                                        int32_t imageWidth, int32_t imageHeight,
                                                        float mapMinX, float mapMinY) {
    std::vector<cMoreGamesLinkArea> areas;
    if (imageWidth <= 0 || imageHeight <= 0)
        return areas;
    for (const cMoreGamesLink& link : links) {
        // In 64 bits: a file's numbers near the int32 limits must not wrap.
        const int64_t right = int64_t{link.x} + link.width;
        const int64_t bottom = int64_t{link.y} + link.height;
        // The negative tests are needed beside the far-edge tests: x -10 with width 50 ends at 40,
        // which alone would look fine.
        if (link.x < 0 || link.y < 0 || right > imageWidth || bottom > imageHeight) {
            LOG_WARNING("more games: the link to \"%s\" at %d,%d size %dx%d is not inside the %dx%d picture",
                        link.url.c_str(), link.x, link.y, link.width, link.height, imageWidth, imageHeight);
            continue;
        }
        cMoreGamesLinkArea area;
        area.minX = mapMinX + static_cast<float>(link.x);
        area.minY = mapMinY + static_cast<float>(imageHeight - link.y - link.height);
        area.minZ = 0.0f;
        area.maxX = area.minX + static_cast<float>(link.width);
        area.maxY = area.minY + static_cast<float>(link.height);
        // The box runs from 0 to 2 in z so that the window's test point at z 1 lies well inside
        // it.
        area.maxZ = 2.0f;
        area.url = link.url;
        areas.push_back(std::move(area));
    }
    return areas;
}

// The result points into the given vector and is valid only until that vector changes. As bounds
// are inclusive, a point on the shared edge of two touching areas finds both.
std::vector<const cMoreGamesLinkArea*> FindMoreGamesLinkAreas(const std::vector<cMoreGamesLinkArea>& areas,
                                                              float x, float y, float z) {
    std::vector<const cMoreGamesLinkArea*> found;
    for (const cMoreGamesLinkArea& area : areas)
        if (area.Contains(x, y, z))
            found.push_back(&area);
    return found;
}

KorvellMoreGames::KorvellMoreGames() {
    ReadDescription("");
}

KorvellMoreGames::~KorvellMoreGames() = default;

// A failed read also clears the old path and links, since the description comes back empty. An
// already built window keeps its old picture and links until the next ShowWindow().
void KorvellMoreGames::ReadDescription(const std::string& folder) {
    m_folder = folder;
    cMoreGamesDescription description;
    m_loaded = ReadMoreGamesDescription(JoinPath(folder, kDescriptionFile), description);
    m_imagePath = std::move(description.imagePath);
    m_links = std::move(description.links);
}

void KorvellMoreGames::InstallPromo() {
    if (!m_loaded)
        return;
    if (m_imagePath.empty() || !PathExists(JoinPath(m_folder, m_imagePath))) {
        LOG_WARNING("more games: the picture \"%s\" is missing", m_imagePath.c_str());
        m_loaded = false;
        return;
    }
    // Without a resource manager nothing is installed, and the loaded state stays as it was.
    if (!cResourceManager::IsCreated())
        return;
    const cDirectoryEntry picture(JoinPath(m_folder, m_imagePath));
    if (cResourceFile* file = GetResourceManager()->NewFile(kPromoResourceFile)) {
        // The picture is added by its bare file name from within its own folder, so the folder
        // does not become part of the name given to AddFromDisk(). The push and the pop test the
        // same condition and must stay paired, or the current folder would be left changed.
        if (!picture.m_folder.empty())
            PushCurrentFolder(picture.m_folder);
        file->AddFromDisk(cDirectoryEntry(picture.m_fileName), std::string());
        if (!picture.m_folder.empty())
            PopCurrentFolder();
    }
    // Looks the texture up by the very name the window will use, so a file that cannot serve as a
    // picture is found out before the window is built.
    if (!cResourceRef<cTextureResource>(GetTextureName())) {
        LOG_WARNING("more games: the picture \"%s\" is no texture", m_imagePath.c_str());
        m_loaded = false;
    }
}

// The first call only queues the new window: it returns true before the window is visible, and
// OnAttached() shows it later. Later calls find the window in the slot, hand it the current
// picture and links again, and show it at once.
bool KorvellMoreGames::ShowWindow() {
    cObjectManager* objects = cObjectManager::GetActive();
    if (!m_loaded || !objects)
        return false;
    cMoreGamesWindow* window = GetWindow();
    if (!window) {
        m_windowSlot.m_name = cMoreGamesWindow::kFormName;
        m_windowSlot.m_parent = objects->GetRoot();
        m_windowSlot.SetLoading(true);
        window = new cMoreGamesWindow(m_windowSlot.m_name);
        m_windowSlot.Attach(window);
        OnWindowReady(window);
        objects->QueueAttach(window, m_windowSlot.m_parent,
                             MakeDelegate(window, &cMoreGamesWindow::OnAttached));
        return true;
    }
    window->m_deleteOnClose = m_windowSlot.m_deleteOnClose;
    OnWindowReady(window);
    window->Show();
    return true;
}

cMoreGamesWindow* KorvellMoreGames::GetWindow() const {
    return dynamic_cast<cMoreGamesWindow*>(m_windowSlot.GetForm());
}

void KorvellMoreGames::OnWindowReady(cMoreGamesWindow* window) {
    // m_onClosed is tested when the window closes, not here, so it may be set or replaced after
    // the window was built. The handlers hold this object's pointer, so it must outlive their use.
    window->SetCloseHandler([this](cMoreGamesWindow* closed) {
        if (m_onClosed)
            m_onClosed(closed);
    });
    window->SetLinkHandler([this](const std::string& url) { OnLinkClicked(url); });
    // The picture goes before the links: BuildLinkAreas() may place the areas at once, and it
    // needs this picture's size to do so, not that of an earlier one.
    window->SetImage(GetTextureName());
    window->BuildLinkAreas(m_links);
}

// InstallPromo() and OnWindowReady() both take the name from here; they must agree, or the window
// would ask for a texture that was never checked.
std::string KorvellMoreGames::GetTextureName() const {
    return cDirectoryEntry(m_imagePath).m_name;
}

bool KorvellMoreGames::OnLinkClicked(const std::string& url) {
    // A refused link leaves the game as it is: no browser comes.
    if (!AcceptUrl(url))
        return false;
    // As when the window loses the focus: the browser comes to the front.
    if (cWin32Application::IsCreated())
        GetApplication()->NotifyActivation(false);
    const bool opened = OpenUrl(url);
    if (!opened) {
        // No browser came to the front: the game must not wait for a focus
        // change that never comes (it would stop drawing and taking input).
        if (cWin32Application::IsCreated())
            GetApplication()->NotifyActivation(true);
        // The window stays on top of every other: the message could not be
        // seen (nor answered) over it, so the window closes first.
        if (cMoreGamesWindow* window = GetWindow(); window && window->IsOpen())
            window->Close();
        TellLinkNotOpened();
        return false;
    }
    // Reached only after a successful open, so a refused or failed link is never passed on.
    if (m_onLink)
        m_onLink(url);
    return true;
}

KorvellMoreGames* GetMoreGames() {
    return KorvellMoreGames::Get();
}
