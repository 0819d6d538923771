#pragma once
// The more-games window ("more_games_window"), built from the model
// "more_games": the picture on its descendant "map" and the button "close".
// The picture maps one unit of the map's model space to one pixel; the
// link areas follow the picture (see MoreGames.h). A click on the map opens
// the link of the first area under the pointer only; the pointer turns
// into the "finger" over a link. The window acts only while it works, and
// stays built after it closed, for the next time.
//
// Main thread.

#include "engine/menus/MoreGames.h"
#include "engine/widgets/ModalForm.h"

#include <functional>
#include <string>
#include <vector>

class cMoreGamesWindow : public cModalForm {
public:
    static constexpr const char* kFormName = "more_games_window";
    static constexpr const char* kModel = "more_games";

    using cLinkHandler = std::function<void(const std::string& url)>;
    using cCloseHandler = std::function<void(cMoreGamesWindow* window)>;

    explicit cMoreGamesWindow(const std::string& name = kFormName);

    bool HandleInput() override;
    void Show() override;
    void OnClosed() override;
    // The attach queue's completion: shows the freshly built window.
    bool OnAttached(cGameObject* object);

    void SetCloseHandler(cCloseHandler handler) { m_closeHandler = std::move(handler); }
    void SetLinkHandler(cLinkHandler handler) { m_linkHandler = std::move(handler); }
    // Puts the texture of that name on the map; false when the texture or
    // the map's material is missing.
    bool SetImage(const std::string& textureName);
    // The areas of the links over the picture (none until a picture with a
    // size is set; placed once the map has its bounds).
    void BuildLinkAreas(const std::vector<cMoreGamesLink>& links);

    const std::vector<cMoreGamesLinkArea>& GetLinkAreas() const { return m_linkAreas; }
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    cGameObject* GetMap() const { return m_map; }
    cGameObject* GetCloseButton() const { return m_close; }

private:
    bool OnCloseClick(cGameObject* sender);
    // The areas of m_links over the map, once the map has its bounds.
    void PlaceLinkAreas();

    cGameObject* m_map = nullptr;
    cGameObject* m_close = nullptr;
    cCloseHandler m_closeHandler;
    cLinkHandler m_linkHandler;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    std::vector<cMoreGamesLink> m_links;
    std::vector<cMoreGamesLinkArea> m_linkAreas;
    // Placed once per set of links, even when none of them has an area.
    bool m_linkAreasPlaced = false;
};
