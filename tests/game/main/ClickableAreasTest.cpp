// Everything a player must click in the demo can be clicked, with the
// panel's strip raised and with it lowered: in every location of the story
// and of the galleries (close-ups and hidden-object scenes included), each
// object that answers the mouse at a first visit, each object the script
// makes clickable later, each thing a hidden-object list asks for and each
// hit area of a puzzle.
//
// A thing passes when at least half of its hit shape is where a click picks
// it: the location's own hover pass (cGameLogic::UpdateHover) names it
// there and the game panel (cGamePanel::IsMouseOverPanel) is not under the
// pointer, which is what the pass asks before it records a press as a click,
// so neither the panel nor another object's hit shape nearer the player
// takes the press; and no nearer clickable thing's picture covers the spot,
// so the player sees the thing he clicks. A sliver is not enough: a hatch
// under the raised strip with its edge showing, or a portrait three fifths
// behind a doorway's frame, is not a thing a player finds. The shape is
// sampled on a grid over its bounding box.
//
// Cheap on purpose: no frame is drawn and no game is started. The scenes
// come from the packed demo content of the build's bin/ on a graphics
// device that records instead of drawing (pictures are not even decoded);
// the panel is the game's own, built from its scene model and posed by its
// "show_panel" clip. The scene's objects stand as a first visit's fresh
// start leaves them (what has a tooltip shows and answers; a hidden-object
// scene shows all its things). What the script shows and makes clickable
// later is checked against the panel alone: what else stands with it then is
// the script's business.
//
// A thing a click of the story's script answers also tells the player so
// where its click is taken: the pointer the location's running states give
// it there is not the plain arrow, or it shows a caption. The things a
// hidden-object list asks for are exempt: finding them is the game.

#include "core/Matrix.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/Xml.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/HardcodeObject.h"
#include "game/logic/LocationForm.h"
#include "game/main/GameMain.h"
#include "game/panel/GamePanel.h"
#include "game/panel/PanelStartup.h"
#include "game/script/Command.h"
#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The grid laid over a hit shape's box, per side; a puzzle's areas (keys,
// squares, buttons, small and many) take a coarser one.
constexpr int kGridCells = 8;
constexpr int kPuzzleAreaGridCells = 4;
// Every point asked lies in the middle of a cell of this lattice (pixels):
// the panel's answer at a cell is asked once a pose, and the locations share
// many cells (every room of the galleries has its way back in the same
// corner, the mini-games' rooms their board in the middle).
constexpr float kLattice = 4.0f;
// The least share of a hit shape that must take its click.
constexpr float kLeastClickableShare = 0.5f;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr float kScreenHalfWidth = kScreenWidth / 2.0f;
constexpr float kScreenHalfHeight = kScreenHeight / 2.0f;

// Every location of the demo: one scene model per location in
// data/locations/ (close-ups and the galleries' rooms included).
std::vector<std::string> DemoLocations() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(GAME_CONTENT_DIR) + "/data/locations", error)) {
        if (entry.path().extension() == ".rscene")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every element of the location's script with its parent, depth first.
void ForEachScriptElement(const std::string& location,
                          const std::function<void(const cXmlNode& parent, const cXmlNode& child)>& visit) {
    cXmlDocument script;
    if (!script.LoadFile(std::string(GAME_CONTENT_DIR) + "/data/scripts/" + location + ".xml"))
        return;
    std::vector<const cXmlNode*> open{&script.GetRoot()};
    while (!open.empty()) {
        const cXmlNode* node = open.back();
        open.pop_back();
        for (const cXmlNode* child = node->GetFirstChild(); child; child = child->GetNext()) {
            open.push_back(child);
            visit(*node, *child);
        }
    }
}

// The object names given as items of the script's elements named element
// ("enable" names what it makes clickable); with attribute, the value of
// that attribute of the items named "add_item" (the things a hidden-object
// list asks for).
std::set<std::string> ScriptItems(const std::string& location, const char* element, const char* attribute) {
    std::set<std::string> names;
    ForEachScriptElement(location, [&](const cXmlNode& node, const cXmlNode& child) {
        if (node.GetName() != element || child.GetName() != "item")
            return;
        if (!attribute)
            names.insert(GetXmlAttribute(&child, "name", ""));
        else if (GetXmlAttribute(&child, "name", "") == "add_item")
            names.insert(GetXmlAttribute(&child, attribute, ""));
    });
    return names;
}

// The objects a click of the script answers: the results its branches
// take ("a, b" names two).
std::set<std::string> ClickedInScript(const std::string& location) {
    std::set<std::string> names;
    ForEachScriptElement(location, [&](const cXmlNode& node, const cXmlNode& child) {
        if (node.GetName() != "click")
            return;
        const std::string results = GetXmlAttribute(&child, "result", "");
        size_t start = 0;
        while (start < results.size()) {
            const size_t end = std::min(results.find_first_of(", ", start), results.size());
            if (end > start)
                names.insert(results.substr(start, end - start));
            start = end + 1;
        }
    });
    return names;
}

// The names of the script's states.
std::vector<std::string> ScriptStates(const std::string& location) {
    std::vector<std::string> names;
    ForEachScriptElement(location, [&](const cXmlNode& node, const cXmlNode& child) {
        if (node.GetName() == "script" && child.GetName() == "state")
            names.push_back(GetXmlAttribute(&child, "name", ""));
    });
    return names;
}

// The story's own places, not the galleries of the extras.
bool IsStoryLocation(const std::string& location) {
    return location.rfind("gallery_", 0) != 0;
}

float WorldZ(cGameObject* object) {
    return object->GetTransform().GetWorldMatrix().GetTranslation().z;
}

// The pick ray of the screen camera through a point of the location (the
// screen's centre at the origin, y up), as the game's camera shoots it.
void AimAt(float x, float y) {
    GetObjectManager()->SetPickRay(x, y, kScreenCameraDistance, 0.0f, 0.0f, kScreenCameraFar);
}

std::string ScriptPath(cGameObject* object) {
    std::string path;
    cGameLogic::GetScriptPath(object, path);
    if (!path.empty() && path.back() == '.')
        path.pop_back();
    return path;
}

// A clickable thing shown and click-enabled, nearer than the target, whose
// picture's rectangle holds the point; null when none.
cGameObject* PictureInFront(cLocationForm& location, cGameObject* target, float x, float y) {
    for (cGameObject* other : location.GetLogic().GetClickables()) {
        if (other == target || !other->GetProperties().IsVisibleInTree() || !IsClickEnabled(other) ||
            !(WorldZ(other) < WorldZ(target)))
            continue;
        cModelInstance* instance = other->GetVisual() ? other->GetVisual()->GetModelInstance() : nullptr;
        const cSceneMesh* mesh = instance ? instance->GetMesh() : nullptr;
        if (!mesh)
            continue;
        const cMatrix& world = other->GetTransform().GetWorldMatrix();
        const cVector3 a = Vec3Transform(mesh->boxMin, world);
        const cVector3 b = Vec3Transform(mesh->boxMax, world);
        if (x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
            y <= std::max(a.y, b.y))
            return other;
    }
    return nullptr;
}

struct sShare {
    int points = 0;
    // Asking stops once half of the points took their click.
    int clickable = 0;
    // What took the click most often where the thing did not.
    std::string taker;
    // The first point where the thing took its click.
    std::optional<std::pair<float, float>> taken;

    bool Passes() const {
        return points > 0 &&
               static_cast<float>(clickable) >= kLeastClickableShare * static_cast<float>(points);
    }
};

// The middle of the lattice cell that holds the coordinate.
float OnLattice(float coordinate) {
    return (std::floor(coordinate / kLattice) + 0.5f) * kLattice;
}

// The grid's points on the shape of shapeOwner, each asked of clickAt
// (empty: the click is the thing's; else what took it).
sShare Survey(cGameObject* shapeOwner, int cells, const std::function<std::string(float, float)>& clickAt) {
    const cBox box = shapeOwner->GetTransform().GetCollisionRef().GetBoundingBox();
    const cMatrix& world = shapeOwner->GetTransform().GetWorldMatrix();
    const cVector3 a = Vec3Transform(box.m_min, world);
    const cVector3 b = Vec3Transform(box.m_max, world);
    // What lies off the screen is not there for the player.
    const float left = std::max(-kScreenHalfWidth, std::min(a.x, b.x));
    const float right = std::min(kScreenHalfWidth, std::max(a.x, b.x));
    const float bottom = std::max(-kScreenHalfHeight, std::min(a.y, b.y));
    const float top = std::min(kScreenHalfHeight, std::max(a.y, b.y));
    std::vector<std::pair<float, float>> onShape;
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const float x = OnLattice(left + (right - left) * (static_cast<float>(column) + 0.5f) /
                                                 static_cast<float>(cells));
            const float y = OnLattice(bottom + (top - bottom) * (static_cast<float>(row) + 0.5f) /
                                                   static_cast<float>(cells));
            // A small shape's grid can meet one cell twice.
            if (std::find(onShape.begin(), onShape.end(), std::make_pair(x, y)) != onShape.end())
                continue;
            AimAt(x, y);
            if (shapeOwner->HitTestOwnModel())
                onShape.emplace_back(x, y);
        }
    }
    sShare share;
    share.points = static_cast<int>(onShape.size());
    std::vector<std::pair<std::string, int>> takers;
    for (const auto& [x, y] : onShape) {
        const std::string taker = clickAt(x, y);
        if (taker.empty()) {
            if (!share.taken)
                share.taken.emplace(x, y);
            ++share.clickable;
            if (share.Passes())
                return share;
            continue;
        }
        auto found =
            std::find_if(takers.begin(), takers.end(), [&](const auto& t) { return t.first == taker; });
        if (found == takers.end())
            takers.emplace_back(taker, 1);
        else
            ++found->second;
    }
    auto most = std::max_element(takers.begin(), takers.end(),
                                 [](const auto& l, const auto& r) { return l.second < r.second; });
    if (most != takers.end())
        share.taker = most->first;
    return share;
}

// The world a location's script sees: a fresh profile and the one location
// on the screen, whose objects it finds as the game does.
class cOneLocationWorld : public cFakeScriptWorld {
public:
    cGameObject* FindFormObject(cGameObject* form, const std::string& path) override {
        auto* location = dynamic_cast<cLocationForm*>(form);
        return location ? location->FindSceneObject(path) : nullptr;
    }
    void Show(cLocationForm* location) {
        openForms.clear();
        topForm = location;
        if (location)
            openForms[location->GetName()] = location;
    }
};

class ClickableAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering the game's types starts the sound service: on the null
        // device, as every game test here uses. OpenAL reads its drivers once
        // a process, so a test that started it first on the default device
        // left every later game test in the program without sound.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        m_inBin = std::make_unique<cScopedCurrentFolder>(GAME_BIN_DIR);
        cGraphics* graphics = GetGraphics();
        graphics->SetScreenRect(sIntRect{0, 0, kScreenWidth, kScreenHeight});
        cVideoSettings settings;
        settings.window = true;
        ASSERT_TRUE(graphics->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>()));
        RegisterGameTypes();
        // Picking needs the hit shapes and the pictures' meshes, not their
        // texels.
        GetObjectManager()->SetLoadModelTextures(false);
        MountDataSources();
        // The captions.
        GetFrameworkUtils()->ReadGameConfig("pc");
        InstallGamePanel();
        m_panel = new cGamePanel(GetObjectManager()->GetRoot());
        GetObjectManager()->Update(0.0f);
        m_panel->SetPublished(true);
        m_panel->GetProperties().SetVisible(true);
    }
    void TearDown() override {
        UninstallGamePanel();
        SingletoneBase::DestroyAll();
        m_inBin.reset();
        unsetenv("XDG_DATA_HOME");
    }

    // Empty when a press at the point is a click on the target that the
    // player sees: the location's hover pass names the target there (its
    // own pick: the nearest shown, click-enabled hit shape), and the panel,
    // where the pass records no click, is not under the pointer. The pass
    // runs without a press: a press adds nothing to the pick, and the test
    // asks the panel itself once instead of the pass asking twice.
    std::string ClickOn(cLocationForm& location, cGameObject* target, float x, float y) {
        AimAt(x, y);
        if (IsPanelAt(x, y))
            return "the panel";
        location.GetLogic().UpdateHover();
        const std::string& hovered = location.GetLogic().GetHoverPath();
        if (hovered != ScriptPath(target))
            return hovered.empty() ? "nothing" : "\"" + hovered + "\"";
        if (cGameObject* front = PictureInFront(location, target, x, y))
            return "the picture of \"" + front->GetName() + "\"";
        return "";
    }

    // A puzzle takes the pointer itself where one of its parts is hit,
    // unless the panel or a clickable object nearer than the puzzle is there
    // (the location's hover pass asks the same).
    std::string PointOnPuzzle(cLocationForm& location, cHardcodeObject* puzzle, float x, float y) {
        AimAt(x, y);
        if (IsPanelAt(x, y))
            return "the panel";
        cGameObject* best = nullptr;
        for (cGameObject* root : location.GetLogic().GetClickables())
            location.GetLogic().TestClickable(root, best);
        if (best && !(WorldZ(puzzle) < WorldZ(best)))
            return "\"" + ScriptPath(best) + "\"";
        return "";
    }

    // What the player sees of the target with the pointer at the point
    // (where its click is taken): empty when the pointer the running states
    // of the script give it there is not the plain arrow, or when it shows a
    // caption; else what is missing. Every state is asked, as each may be
    // the running one when the target answers.
    std::string SignAt(cLocationForm& location, cGameObject* target, float x, float y) {
        AimAt(x, y);
        cGameLogic& logic = location.GetLogic();
        logic.UpdateHover();
        if (!location.GetTooltipText(target->GetName()).empty())
            return "";
        for (const std::string& state : ScriptStates(location.GetName())) {
            cCommand* command = logic.GetScenario().FindState(state);
            if (!command)
                continue;
            ClearHintSearchContext();
            cHintNode hints;
            command->CollectHints(hints);
            std::string cursor;
            logic.GetCursorFromHint(hints, cursor);
            if (!cursor.empty() && cursor != "cursor")
                return "";
        }
        return "no caption and the plain arrow";
    }

    // The panel stands in the pose (the place along its "show_panel" clip,
    // 1 raised, 0 lowered); the panel's answers in each pose are kept for all
    // the locations.
    void PosePanel(float showPanel) {
        ShowAnimationAt(m_panel, "show_panel", showPanel);
        UpdateWorldAll(GetObjectManager()->GetRoot());
        m_panelAt = &m_panelAnswers[showPanel];
    }
    // The panel's answer at a point the pick ray is aimed at.
    bool IsPanelAt(float x, float y) {
        const auto [known, added] = m_panelAt->try_emplace(std::make_pair(x, y), false);
        if (added)
            known->second = m_panel->IsMouseOverPanel();
        return known->second;
    }

    cTempFolder m_userData;
    std::unique_ptr<cScopedCurrentFolder> m_inBin;
    cOneLocationWorld m_world;
    cGamePanel* m_panel = nullptr;
    std::map<float, std::map<std::pair<float, float>, bool>> m_panelAnswers;
    std::map<std::pair<float, float>, bool>* m_panelAt = nullptr;
};

// The scene's flags as a first visit's fresh start leaves them: what has a
// tooltip shows and answers the mouse, the rest waits hidden for the script
// (a hidden-object scene shows everything); puzzles answer.
void StartFresh(cLocationForm& location) {
    const bool ispy = location.IsIspyLocation();
    for (cGameObject* root : location.GetLogic().GetClickables()) {
        cPropertyTable& properties = root->GetProperties();
        if (properties.GetByName("__selectable_item_csr") == "true")
            continue;
        const bool tooltip = properties.GetByName("tooltip") == "true";
        properties.SetByName("click_enable", tooltip ? "true" : "false");
        properties.SetVisible(tooltip || ispy);
    }
    for (cHardcodeObject* puzzle : location.GetLogic().GetPuzzles())
        puzzle->GetProperties().SetByName("click_enable", "true");
}

// The visible parts of a puzzle that have a hit shape of their own.
void CollectPuzzleParts(cGameObject* object, std::vector<cGameObject*>& parts) {
    for (cGameObject* child : object->GetNode().GetChildren()) {
        if (!child->GetProperties().IsVisibleInTree())
            continue;
        if (child->GetTransform().GetCollisionRef().GetSceneHitShape())
            parts.push_back(child);
        CollectPuzzleParts(child, parts);
    }
}

TEST_F(ClickableAreasTest, EverythingToClickTakesItsClickWithTheStripUpAndDown) {
    struct sPose {
        const char* name;
        float showPanel;  // the place along "show_panel": 1 raised, 0 lowered
    };
    const sPose kPoses[] = {{"strip up", 1.0f}, {"strip down", 0.0f}};
    struct sTarget {
        cGameObject* object;
        const char* kind;
        bool alone;  // shown later by the script: checked against the panel only
    };

    const std::vector<std::string> locations = DemoLocations();
    for (const char* expected : {"hall", "lighthouse_top", "study", "gallery_puzzles", "gallery_minigames"})
        ASSERT_NE(std::find(locations.begin(), locations.end(), expected), locations.end())
            << expected << " is not among the locations under " << GAME_CONTENT_DIR;
    std::vector<std::string> faults;
    for (const std::string& name : locations) {
        auto* location = new cLocationForm(name, GetObjectManager()->GetRoot());
        if (!location->GetSceneRoot()) {
            faults.push_back(name + ": the scene does not build");
            delete location;
            continue;
        }
        m_world.Show(location);
        // As the location's start registers what answers the mouse.
        location->GetProperties().SetVisible(true);
        location->AddParentItem("");
        location->ScanScriptable(location->GetSceneRoot());
        const bool scripted = location->GetLogic().BindScript();
        StartFresh(*location);
        location->GetLogic().EnterPuzzles(*location);

        std::vector<sTarget> targets;
        auto add = [&](cGameObject* object, const char* kind, bool alone) {
            if (!object || !object->GetTransform().GetCollisionRef().HasShape())
                return;
            if (std::none_of(targets.begin(), targets.end(),
                             [&](const sTarget& t) { return t.object == object; }))
                targets.push_back({object, kind, alone});
        };
        for (cGameObject* object : location->GetLogic().GetClickables())
            if (object->GetProperties().GetByName("tooltip") == "true")
                add(object, "answers from the start", false);
        for (const std::string& item : ScriptItems(name, "enable", nullptr))
            add(location->FindSceneObject(item), "made clickable by the script", true);
        const std::set<std::string> listed = ScriptItems(name, "ispy", "object");
        for (const std::string& item : listed)
            add(location->FindSceneObject(item), "asked for by a list", false);
        // What a click of the story's script answers, a list's things aside.
        std::set<cGameObject*> toSign;
        if (IsStoryLocation(name)) {
            EXPECT_TRUE(scripted) << name << ": the script does not bind";
            for (const std::string& clicked : ClickedInScript(name))
                if (!listed.count(clicked))
                    toSign.insert(location->FindSceneObject(clicked));
        }

        for (const sPose& pose : kPoses) {
            PosePanel(pose.showPanel);
            auto judge = [&](const std::string& what, const sShare& share) {
                if (share.Passes())
                    return;
                char line[512];
                std::snprintf(line, sizeof line, "%s, %s: %s takes %d of %d clicks on its shape (mostly %s)",
                              name.c_str(), pose.name, what.c_str(), share.clickable, share.points,
                              share.taker.empty() ? "none on the screen" : share.taker.c_str());
                faults.push_back(line);
            };
            for (cHardcodeObject* puzzle : location->GetLogic().GetPuzzles()) {
                std::vector<cGameObject*> parts;
                CollectPuzzleParts(puzzle, parts);
                for (cGameObject* part : parts)
                    judge("\"" + ScriptPath(puzzle) + "/" + part->GetName() + "\" (a puzzle's area)",
                          Survey(part, kPuzzleAreaGridCells,
                                 [&](float x, float y) { return PointOnPuzzle(*location, puzzle, x, y); }));
            }
            for (const sTarget& target : targets) {
                cPropertyTable& properties = target.object->GetProperties();
                const std::string clickEnable = properties.GetByName("click_enable");
                const bool visible = properties.IsVisible();
                std::vector<cGameObject*> stoodAside;
                if (target.alone) {
                    for (cGameObject* other : location->GetLogic().GetClickables()) {
                        if (other != target.object && other->GetProperties().IsVisible()) {
                            other->GetProperties().SetVisible(false);
                            stoodAside.push_back(other);
                        }
                    }
                }
                properties.SetByName("click_enable", "true");
                properties.SetVisible(true);
                UpdateWorldAll(location);
                const std::string what = "\"" + ScriptPath(target.object) + "\" (" + target.kind + ")";
                const sShare share = Survey(target.object, kGridCells, [&](float x, float y) {
                    return ClickOn(*location, target.object, x, y);
                });
                judge(what, share);
                // The sign does not change with the strip: asked once.
                if (&pose == kPoses && share.taken && toSign.count(target.object)) {
                    const std::string missing =
                        SignAt(*location, target.object, share.taken->first, share.taken->second);
                    if (!missing.empty())
                        faults.push_back(name + ": " + what + " shows " + missing + " where it is clicked");
                }
                properties.SetByName("click_enable", clickEnable);
                properties.SetVisible(visible);
                for (cGameObject* other : stoodAside)
                    other->GetProperties().SetVisible(true);
            }
        }
        m_world.Show(nullptr);
        delete location;
    }
    std::string report;
    for (const std::string& fault : faults)
        report += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " things cannot be clicked as they should:" << report;
}

}  // namespace
