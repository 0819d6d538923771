#include "game/script/Command.h"

#include "engine/core/BinaryEncoding.h"
#include "engine/core/Log.h"
#include "engine/resources/Xml.h"
#include "game/script/CommandFactory.h"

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
    if (m_blocked)
        SetBlocked(false);
    m_processing = false;
    reported = this;
    if (m_children.empty())
        return eCommandCode::Executed;

    for (const auto& child : m_children) {
        if (child->m_blocked)
            continue;
        if (!child->AcceptsResult(m_result))
            continue;
        OnChildRun(*child);
        const eCommandCode childCode = child->Run(reported);
        if (childCode == eCommandCode::Wait)
            return eCommandCode::Wait;
        if (childCode == eCommandCode::Executed || childCode == eCommandCode::Done)
            return eCommandCode::Executed;
    }
    return eCommandCode::NotExecuted;
}

void cCommand::SetBlocked(bool blocked) {
    m_blocked = blocked;
    if (m_parent)
        m_parent->SetBlocked(blocked);
}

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
        std::unique_ptr<cCommand> child = cCommandFactory::Get()->Create(node->GetName());
        if (!child) {
            // Skipped with its subtree, but a misspelt keyword must not pass unseen.
            LOG_ERROR("script: unknown command '%s' below '%s' skipped", node->GetName().c_str(),
                      GetKeyword());
            continue;
        }
        if (!child->Parse(*node)) {
            LOG_ERROR("Error: command '%s' unknown.", node->GetName().c_str());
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

void cCommand::CollectProcessing(std::vector<cCommand*>& list) {
    if (m_processing)
        list.push_back(this);
    for (const auto& child : m_children)
        child->CollectProcessing(list);
}

void cCommand::Interrupt() {
    for (const auto& child : m_children)
        child->Interrupt();
}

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
    SetVariable("global.sys_force_exit", "false");
    if (code == eCommandCode::Executed || code == eCommandCode::NotExecuted) {
        // The thread falls back to the state it runs.
        if (m_binding && m_binding->host)
            return m_binding->host->FindCurrentStateRoot();
        return nullptr;
    }
    return reported;
}

void cCommand::ResetTree() {
    m_blocked = false;
    m_processing = false;
    for (const auto& child : m_children)
        child->ResetTree();
}

void cCommand::SetContextTree(sScriptBinding* binding) {
    m_binding = binding;
    for (const auto& child : m_children)
        child->SetContextTree(binding);
}

void cCommand::BindTree(sScriptBinding* binding) {
    m_binding = binding;
    OnBind();
    for (const auto& child : m_children)
        child->BindTree(binding);
}

void cCommand::UnbindTree() {
    OnUnbind();
    for (const auto& child : m_children)
        child->UnbindTree();
}

void cCommand::GetPath(std::vector<int32_t>& path) const {
    for (const cCommand* node = this; node->m_parent; node = node->m_parent) {
        const auto& siblings = node->m_parent->m_children;
        const auto found =
            std::find_if(siblings.begin(), siblings.end(),
                         [node](const std::unique_ptr<cCommand>& c) { return c.get() == node; });
        path.push_back(found == siblings.end() ? -1 : static_cast<int32_t>(found - siblings.begin()));
    }
}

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
        if (child->GetKeyword() == keyword)
            found.push_back(child.get());
        child->FindByKeyword(keyword, found);
    }
}

bool cCommand::AcceptsResult(const std::string& parentResult) {
    RebuildAcceptedResults();
    if (m_acceptedResults.empty())
        return parentResult.empty();
    return std::find(m_acceptedResults.begin(), m_acceptedResults.end(), parentResult) !=
           m_acceptedResults.end();
}

std::string cCommand::ExpandValue(const std::string& text) const {
    if (!text.empty() && text.front() == '#')
        return GetVariable(text.substr(1));
    return text;
}

std::string cCommand::GetVariable(const std::string& path) const {
    if (!m_binding || !m_binding->host) {
        LOG_ERROR("script: variable '%s' read by an unbound '%s'", path.c_str(), GetKeyword());
        return {};
    }
    return m_binding->host->GetVariable(path);
}

void cCommand::SetVariable(const std::string& path, const std::string& value) const {
    if (!m_binding || !m_binding->host) {
        LOG_ERROR("script: variable '%s' written by an unbound '%s'", path.c_str(), GetKeyword());
        return;
    }
    m_binding->host->SetVariable(path, value);
}

void cCommand::AddChild(std::unique_ptr<cCommand> child) {
    child->m_parent = this;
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

void cCommand::RebuildAcceptedResults() {
    m_acceptedResults.clear();
    const std::string text = ExpandValue(m_resultText);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(", ", start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start)
            m_acceptedResults.push_back(text.substr(start, stop - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
