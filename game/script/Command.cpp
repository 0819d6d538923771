/*
 * Runs a script tree step by step: RunStep calls Run on the command the thread stands at, and Run
 * calls Start once, Update in each pass until it stops answering Wait, then offers the result to
 * the children through AcceptsResult. Two flags carry the state between steps: m_processing marks
 * the command that waits, m_blocked marks it and its ancestors. Parse builds the tree; Save and
 * Load carry just keywords and flags, so Load needs a tree of the same shape already in place.
 * Variable paths are resolved against the location in the binding, which BindTree or
 * SetContextTree hands down.
 */
#include "game/script/Command.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/script/ClickCommandBase.h"
#include "game/script/CommandFactory.h"
#include "game/script/HintNode.h"
#include "game/script/ObjectRef.h"
#include "game/script/ScenarioManager.h"
#include "game/state/GameProfile.h"

#include <algorithm>

cCommand::~cCommand() {
    // Children first, each through its own destructor, then our fields.
    while (!m_children.empty())
        m_children.pop_back();
}

bool cCommand::ParseItem(const cXmlNode& /*item*/) {
    return true;
}

void cCommand::OnChildRun(cCommand& /*child*/) {}

eCommandCode cCommand::Run(cCommand*& reported) {
    // A parked path is resumed only through the waiting command itself.
    if (m_blocked && !m_processing)
        return eCommandCode::NotExecuted;
    if (!m_processing)
        Start();
    // A resumed command arrives here without a new Start, so Update must take up the wait from the
    // command's own state.
    const eCommandCode code = Update();
    if (code == eCommandCode::Wait) {
        SetBlocked(true);
        m_processing = true;
        reported = this;
        return eCommandCode::Wait;
    }
    if (code != eCommandCode::Done) {
        m_processing = false;
        return code;
    }
    // The wait had blocked the ancestors too, so the whole path is freed before the children run;
    // a child that waits next blocks it again.
    if (m_blocked)
        SetBlocked(false);
    m_processing = false;
    // A child that waits or completes overwrites this, so the caller ends up with the deepest
    // command reached.
    reported = this;
    if (m_children.empty())
        return eCommandCode::Executed;

    for (const auto& child : m_children) {
        if (child->m_blocked)
            continue;
        // With m_result "yes", a child whose result text is "yes, ok" may run, while one without a
        // result text is passed over.
        if (!child->AcceptsResult(m_result))
            continue;
        OnChildRun(*child);
        const eCommandCode childCode = child->Run(reported);
        // The waiting child has already blocked this command through SetBlocked, and m_processing
        // stays false here, so a later pass from above is turned away at the top of Run.
        if (childCode == eCommandCode::Wait)
            return eCommandCode::Wait;
        if (childCode == eCommandCode::Executed || childCode == eCommandCode::Done)
            return eCommandCode::Executed;
    }
    // The action itself is done, but no child ran: the parent goes on to its next child as if this
    // command had not executed.
    return eCommandCode::NotExecuted;
}

void cCommand::SetBlocked(bool blocked) {
    m_blocked = blocked;
    if (m_parent)
        m_parent->SetBlocked(blocked);
}

// The question climbs to the root, which answers true, unless a command on the way overrides it.
bool cCommand::IsFinished() {
    return m_parent ? m_parent->IsFinished() : true;
}

void cCommand::Reset() {
    m_blocked = false;
    m_processing = false;
    if (m_parent)
        m_parent->Reset();
}

bool cCommand::Save(cStream& stream) const {
    if (!WriteString(stream, GetKeyword()) || !WriteBool(stream, m_blocked) ||
        !WriteBool(stream, m_processing)) {
        LOG_ERROR("script: cannot write the record of command '%s'", GetKeyword());
        return false;
    }
    for (const auto& child : m_children) {
        if (!child->Save(stream))
            return false;
    }
    return true;
}

bool cCommand::Parse(const cXmlNode& element) {
    m_resultText = GetXmlAttribute(&element, "result", "");
    for (const cXmlNode* node = element.GetFirstChild(); node; node = node->GetNext()) {
        if (node->GetName() == "item") {
            if (!ParseItem(*node))
                return false;
            continue;
        }
        const std::string keyword(node->GetName());
        std::unique_ptr<cCommand> child = cCommandFactory::Get()->Create(keyword);
        if (!child) {
            // Skipped with its subtree, but a misspelt keyword must not pass unseen.
            LOG_ERROR("script: unknown command '%s' below '%s' skipped", keyword.c_str(), GetKeyword());
            continue;
        }
        // The child parses its whole subtree before AddChild links it, so during its Parse it has
        // neither parent nor binding, and GetLocationName answers an empty name.
        if (!child->Parse(*node)) {
            LOG_ERROR("Error: command '%s' unknown.", keyword.c_str());
            return false;
        }
        AddChild(std::move(child));
    }
    return true;
}

bool cCommand::Load(cStream& stream) {
    const char* keyword = GetKeyword();
    std::string stored;
    bool blocked = false;
    bool processing = false;
    // Read into locals, so a short or foreign record leaves this command's flags alone; commands
    // read earlier in the same Load keep what they took.
    if (!ReadPackString(stream, stored) || !ReadBool(stream, blocked) || !ReadBool(stream, processing)) {
        LOG_ERROR("script: the record of command '%s' is cut short", keyword);
        return false;
    }
    if (stored != keyword) {
        LOG_ERROR("script: record of command '%s' where '%s' was expected", stored.c_str(), keyword);
        return false;
    }
    m_blocked = blocked;
    m_processing = processing;
    for (const auto& child : m_children) {
        if (!child->Load(stream))
            return false;
    }
    return true;
}

void cCommand::CollectHints(cHintNode& node) {
    AddActionNode(node);
}

void cCommand::AddActionNode(cHintNode& node) {
    const sHintContext& context = GetHintContext();
    cHintNode& action = node.AppendChild(eHintKind::Action, {}, {}, context.m_item, context.m_position);
    CollectChildrenHints(action);
}

void cCommand::CollectBranchHints(cHintNode& node, const std::string& answer) {
    for (const auto& child : m_children)
        if (child->AcceptsResult(answer))
            child->CollectHints(node);
}

void cCommand::CollectChildrenHints(cHintNode& node) {
    for (const auto& child : m_children)
        child->CollectHints(node);
    if (!m_children.empty() || IsPassive())
        return;
    // A leaf that acts, below a click that needs an item: the hint points
    // at the item the player must bring. Only the nearest click counts.
    const char* clickKeyword = cClickCommandBase::Keyword();
    // Keywords are compared by address, which works because each click answers with the pointer
    // from cClickCommandBase::Keyword.
    for (const cCommand* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor->GetKeyword() != clickKeyword)
            continue;
        const auto* click = dynamic_cast<const cClickCommandBase*>(ancestor);
        if (click && !click->GetItemName().empty())
            node.AppendChild(eHintKind::Action, {}, {}, click->GetItemName(), cVector3());
        return;
    }
}

// A waiting command is listed before its descendants; the pointers stay owned by the tree and end
// with it.
void cCommand::CollectProcessing(std::vector<cCommand*>& list) {
    if (m_processing)
        list.push_back(this);
    for (const auto& child : m_children)
        child->CollectProcessing(list);
}

// The base ends no wait itself and only passes the call down: a command that waits for the player
// must override this.
void cCommand::Interrupt() {
    for (const auto& child : m_children)
        child->Interrupt();
}

// Only the first accepted result is shown: a waiting "click" with the result text "yes, ok" gives
// "result=yes click processing blocked".
void cCommand::Describe(std::string& text) {
    RebuildAcceptedResults();
    if (!m_acceptedResults.empty())
        text += "result=" + m_acceptedResults.front() + " ";
    text += GetKeyword();
    if (m_processing)
        text += " processing";
    if (m_blocked)
        text += " blocked";
}

cCommand* cCommand::RunStep() {
    cCommand* reported = nullptr;
    const eCommandCode code = Run(reported);
    if (!reported)
        reported = this;
    // Every step of every thread writes it: the path is made once, not per step.
    static const std::string kForceExit = "global.sys_force_exit";
    static const std::string kFalse = "false";
    // Written after Run, so a value the step itself stored in this variable is cleared as well.
    SetVariable(kForceExit, kFalse);
    if (code == eCommandCode::Executed || code == eCommandCode::NotExecuted) {
        // The thread falls back to the state it runs.
        cScenarioManager* manager = GetManager();
        return manager ? manager->FindState("") : nullptr;
    }
    // After a Wait the thread stands at the waiting command, so the next step can resume it
    // directly instead of meeting its blocked ancestors.
    return reported;
}

// Works downwards through the descendants, where Reset clears upwards through the ancestors.
void cCommand::ResetTree() {
    m_blocked = false;
    m_processing = false;
    for (const auto& child : m_children)
        child->ResetTree();
}

// Sets the pointer alone; unlike BindTree it does not call the OnBind hooks.
void cCommand::SetContextTree(sScriptBinding* binding) {
    m_binding = binding;
    for (const auto& child : m_children)
        child->SetContextTree(binding);
}

void cCommand::BindTree(sScriptBinding* binding) {
    m_binding = binding;
    // Runs after m_binding is set, so the hook can already use GetHost and GetManager, and before
    // the children are bound.
    OnBind();
    for (const auto& child : m_children)
        child->BindTree(binding);
}

void cCommand::UnbindTree() {
    OnUnbind();
    for (const auto& child : m_children)
        child->UnbindTree();
}

// For child 2 of a command that is itself child 0 of the root, the path is {2, 0}; FindByPath
// called on the root takes 0 from the back, then 2, and arrives here again.
void cCommand::GetPath(std::vector<int32_t>& path) const {
    for (const cCommand* node = this; node->m_parent; node = node->m_parent) {
        const auto& siblings = node->m_parent->m_children;
        const auto found =
            std::find_if(siblings.begin(), siblings.end(),
                         [node](const std::unique_ptr<cCommand>& c) { return c.get() == node; });
        // A -1 keeps the path's length right but makes FindByPath fail at that level.
        path.push_back(found == siblings.end() ? -1 : static_cast<int32_t>(found - siblings.begin()));
    }
}

// An empty path gives this command itself. After a failure the list is left partly consumed, so a
// caller that needs it again must keep a copy.
cCommand* cCommand::FindByPath(std::vector<int32_t>& path) {
    cCommand* node = this;
    while (!path.empty()) {
        const int32_t index = path.back();
        path.pop_back();
        if (index < 0 || static_cast<size_t>(index) >= node->m_children.size()) {
            LOG_ERROR("script: path index %d outside the %zu children of '%s'", index,
                      node->m_children.size(), node->GetKeyword());
            return nullptr;
        }
        node = node->m_children[static_cast<size_t>(index)].get();
    }
    return node;
}

void cCommand::FindByKeyword(const char* keyword, std::vector<cCommand*>& found) {
    for (const auto& child : m_children) {
        // Compares addresses, not characters: pass the pointer the class's GetKeyword returns, as
        // an equal text stored elsewhere matches nothing. The command the search starts from is
        // not tested.
        if (child->GetKeyword() == keyword)
            found.push_back(child.get());
        child->FindByKeyword(keyword, found);
    }
}

bool cCommand::AcceptsResult(const std::string& parentResult) {
    RebuildAcceptedResults();
    // A command without accepted results runs only when the parent left an empty result.
    if (m_acceptedResults.empty())
        return parentResult.empty();
    return std::find(m_acceptedResults.begin(), m_acceptedResults.end(), parentResult) !=
           m_acceptedResults.end();
}

void cCommand::ExpandValue(const std::string& text, std::string& value) const {
    if (!text.empty() && text.front() == '#') {
        // Expanded once only: a variable whose value itself starts with "#" is returned as it
        // stands.
        GetVariable(text.substr(1), value);
        return;
    }
    value = text;
}

std::string cCommand::ExpandValue(const std::string& text) const {
    std::string value;
    ExpandValue(text, value);
    return value;
}

bool cCommand::GetVariable(const std::string& path, std::string& value) const {
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return false;
    const cObjectRef ref = MakeObjectRef(path);
    if (!ref.m_record)
        return false;
    value = ref.m_record->m_variables[ref.m_rest];
    return true;
}

bool cCommand::SetVariable(const std::string& path, const std::string& value) const {
    std::string* slot = FindVariableSlot(path);
    if (!slot)
        return false;
    *slot = value;
    return true;
}

std::string* cCommand::FindVariableSlot(const std::string& path) const {
    cGameProfile* profile = GetScriptProfile();
    if (!profile) {
        LOG_ERROR("script: variable '%s' set without a profile", path.c_str());
        return nullptr;
    }
    const cObjectRef ref = MakeObjectRef(path);
    // The resolution found the scope's record already when it has one.
    LocationFormProfile& record = ref.m_record ? *ref.m_record : profile->GetLocationProfile(ref.m_scope);
    return &record.m_variables[ref.m_rest];
}

cObjectRef cCommand::MakeObjectRef(const std::string& path) const {
    cObjectRef ref;
    ref.Resolve(GetLocationName(), path);
    return ref;
}

const std::string& cCommand::GetLocationName() const {
    // A static empty string, so the returned reference stays valid for an unbound command.
    static const std::string kNone;
    return m_binding ? m_binding->locationName : kNone;
}

void cCommand::AddChild(std::unique_ptr<cCommand> child) {
    child->m_parent = this;
    // Only the child itself takes the binding; descendants it already has keep theirs, so a
    // subtree built beforehand needs SetContextTree or BindTree afterwards.
    child->m_binding = m_binding;
    m_children.push_back(std::move(child));
}

bool cCommand::HasArguments(size_t count, size_t needed, const char* what) const {
    if (count >= needed)
        return true;
    LOG_ERROR("script: '%s' in location '%s' has %zu arguments for its %s, %zu needed", GetKeyword(),
              m_binding ? m_binding->locationName.c_str() : "", count, what, needed);
    return false;
}

// Replaces the list's contents, so AcceptsResult or Describe must not be called on a command while
// its GetAcceptedResults list is being walked.
void cCommand::RebuildAcceptedResults() {
    m_acceptedResults.clear();
    // The "#" counts only at the front of the whole text: "a, #b" keeps "#b" literally, while a
    // variable holding "a, b" is split into two results.
    const std::string text = ExpandValue(m_resultText);
    size_t start = 0;
    while (start <= text.size()) {
        // Comma and space each end a token, so a result cannot contain a space. In "yes, no" the
        // comma at 3 gives "yes", the space at 4 gives an empty piece that is dropped, and the
        // rest from 5 gives "no".
        const size_t end = text.find_first_of(", ", start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start)
            m_acceptedResults.push_back(text.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
