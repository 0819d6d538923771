#pragma once
// The developer console over the game screen: a modal window ("Cheat", model
// "walnut_window") with one edit line, a title and rows of suggestions. The
// game panel makes one and shows it on F4 while the developer settings are
// on. The line's grammar and the rows' rules are in CheatGrammar.h: "#" reads
// or sets a profile variable, "*" reads or changes whether an object is
// shown, anything else adds an inventory item. The rows offer variable names
// of the current location and of the other recorded places, object paths of
// the active location, item names or, on an empty line, the objects the
// location's script waits to be clicked. Enter takes the selected row into
// the line, or runs the line; a click on a row adds that item or takes the
// row into the line; Up and Down move the selection, Escape drops it or
// closes the window.
//
// A change of an object's visibility is logged in its location's record (the
// visible, alpha and, for clickable objects, click-enable commands), so it
// survives a save and a rebuild of the scene.
//
// Ownership: a scene object owned by the tree (a child of the panel). Main
// thread only.

#include "engine/widgets/ModalForm.h"

#include <map>
#include <string>
#include <vector>

class cCheatsConsole : public cModalForm {
public:
    static constexpr const char* kObjectName = "Cheat";
    static constexpr const char* kModelName = "walnut_window";
    static constexpr float kSelectedAlpha = 0.6f;

    explicit cCheatsConsole(cGameObject* parent);

    void Show() override;
    bool HandleInput() override;
    virtual void SetTitle(const std::string& text);
    virtual void SetEditText(const std::string& text);
    virtual std::string GetEditText();

    bool OnAccept(cGameObject* object);
    bool OnCancel(cGameObject* object);
    bool OnEditChanged(cGameObject* object);
    // Enter in the line (its "on_enter"): takes the selected row into the
    // line, or runs the line.
    bool OnEditEnter(cGameObject* object);

    // The command the line holds, as Enter without a selection runs it.
    void RunCommand(const std::string& text);

    const std::vector<std::string>& GetShownTexts() const { return m_shownTexts; }
    int GetShownCount() const { return m_shownCount; }
    int GetSelected() const { return m_selected; }
    const std::vector<std::string>& GetClickTargets() const { return m_clickTargets; }

private:
    void ResetRows();
    void Select(int row);
    const std::vector<std::string>& VariableHints(const std::string& scope);
    void BuildVariableHints(const std::string& scope, bool qualified);
    std::vector<std::string> ObjectCandidates(const std::string& typed);
    void RunVariableCommand(const std::string& name, const std::string& value, bool set);
    void RunVisibilityCommand(const std::string& path, const std::string& state, bool set);
    void SetObjectState(bool visible, const std::string& path);
    // The object a "*" path names: a chain of children from the active
    // location's scene root, else a location and a path in it, else the
    // last name anywhere below the scene root.
    cGameObject* ResolveObject(const std::string& path);

    cGameObject* m_editBox = nullptr;
    cGameObject* m_title = nullptr;
    std::vector<cGameObject*> m_itemTexts;
    std::vector<std::string> m_shownTexts;
    std::vector<std::string> m_itemNames;
    std::vector<std::string> m_clickTargets;
    std::map<std::string, std::vector<std::string>> m_variableHints;
    std::vector<std::string> m_objectHints;
    std::string m_scope;
    std::string m_activeLocation;
    std::vector<std::string> m_stateNames;
    int m_selected = -1;
    int m_shownCount = 0;
};
