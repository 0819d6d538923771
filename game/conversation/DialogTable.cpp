/*
 * Builds the table of dialogs, each holding topics and each topic its phrases, from two XML
 * resources, and lets single-phrase topics be added at run time. Both loaders share ReadDialogs
 * and differ in how they treat a topic that already exists and in where a phrase gets its text.
 * Questions and temporary phrases pass through MakeSinglePhrase, which cuts their topic to one
 * entry. Speaker aliases are kept apart and applied only when ResolveSpeaker is asked.
 */
#include "game/conversation/DialogTable.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/resources/Resource.h"
#include "engine/resources/TextManager.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlResource.h"

namespace {

const std::u16string& LookupText(std::string_view section, std::string_view group, std::string_view name) {
    // Static because the function returns a reference, which must stay valid when there is no text
    // manager.
    static const std::u16string kEmpty;
    return TextManager::IsCreated() ? GetTextManager()->Lookup(section, group, name) : kEmpty;
}

std::u16string DialogPhraseText(const std::string& textId) {
    if (!TextManager::IsCreated())
        return {};
    const std::u16string& text = GetTextManager()->GetText(textId);
    // The id is tried as a direct key first, then as a name in the "vx_dialogs" group; with
    // neither the phrase text stays empty.
    return text.empty() ? LookupText("vx", "vx_dialogs", textId) : text;
}

std::string Attribute(const cXmlNode* node, const char* name) {
    return GetXmlAttribute(node, name, std::string());
}

// Each dialog element under the parent, each of its topics and each topic's
// phrases into the table; `replace` lets a topic lose the phrases it had,
// and `read` fills in what a phrase element has besides its speaker and
// sound.
template <class Dialogs, class ReadPhrase>
void ReadDialogs(Dialogs& dialogs, const cXmlNode& parent, bool replace, ReadPhrase read) {
    for (const cXmlNode* dialog = parent.GetFirstChild(); dialog; dialog = dialog->GetNext()) {
        auto& topics = dialogs[Attribute(dialog, "name")];
        for (const cXmlNode* topicNode = dialog->GetFirstChild(); topicNode;
             topicNode = topicNode->GetNext()) {
            // Indexing creates a missing topic, so one without phrase elements still exists in the
            // table, with an empty list.
            DialogTopic& topic = topics[Attribute(topicNode, "name")];
            // If a topic has 3 phrases and this element brings 2, it ends with 2 when replacing
            // and with 5 otherwise.
            if (replace)
                topic.m_phrases.clear();
            topic.m_scripted = true;
            for (const cXmlNode* phrase = topicNode->GetFirstChild(); phrase; phrase = phrase->GetNext()) {
                DialogPhrase& line = topic.m_phrases.emplace_back();
                line.speaker = Attribute(phrase, "name");
                line.sound = Attribute(phrase, "sound");
                read(*phrase, line);
            }
        }
    }
}

}  // namespace

void cDialogTable::Load() {
    {
        cResourceRef<cXmlResource> strings(kStringsResource);
        // The strings must be read first: the dialog resource clears the topics it redefines,
        // while this loader appends and would double them if it ran second.
        LoadStringsDialogs(strings ? &strings->GetRoot() : nullptr);
    }
    cResourceRef<cXmlResource> dialogs(kDialogsResource);
    if (dialogs)
        LoadDialogResource(dialogs->GetRoot());
    else
        LOG_WARNING("dialogs: no resource \"%s\"; only the dialogs of \"%s\" are known", kDialogsResource,
                    kStringsResource);
}

bool cDialogTable::LoadStringsDialogs(const cXmlNode* root) {
    // Only the first "group" below the root is searched, and in it the first child group named
    // "dialogs". A null root ends in the same error, with the table unchanged.
    const cXmlNode* section = root ? root->FindChild("group") : nullptr;
    const cXmlNode* group = nullptr;
    for (const cXmlNode* child = section ? section->GetFirstChild() : nullptr; child && !group;
         child = child->GetNext())
        if (child->GetName() == "group" && Attribute(child, "name") == "dialogs")
            group = child;
    if (!group) {
        LOG_ERROR("Can not load dialogs from strings.xml");
        return false;
    }
    ReadDialogs(m_dialogs, *group, false, [](const cXmlNode& phrase, DialogPhrase& line) {
        line.text = Utf8ToWideString(Attribute(&phrase, "text"));
    });
    return true;
}

void cDialogTable::LoadDialogResource(const cXmlNode& root) {
    // The dialog resource has the last word on a topic, also over an earlier
    // element of its own.
    ReadDialogs(m_dialogs, root, true, [](const cXmlNode& phrase, DialogPhrase& line) {
        // The text is resolved now, not when the phrase shows, so the text manager must exist
        // before loading.
        line.text = DialogPhraseText(Attribute(&phrase, "text_id"));
        line.anim = Attribute(&phrase, "anim");
        line.single_anim = Attribute(&phrase, "single_anim");
        line.location_anim = Attribute(&phrase, "location_anim");
    });
}

// Creates the dialog and the topic when missing; FindTopic is the lookup that leaves the table as
// it is.
DialogTopic& cDialogTable::GetTopic(const std::string& dialog, const std::string& topic) {
    return m_dialogs[dialog][topic];
}

const DialogTopic* cDialogTable::FindTopic(const std::string& dialog, const std::string& topic) const {
    auto found = m_dialogs.find(dialog);
    if (found == m_dialogs.end())
        return nullptr;
    auto topicFound = found->second.find(topic);
    return topicFound == found->second.end() ? nullptr : &topicFound->second;
}

DialogPhrase& cDialogTable::MakeSinglePhrase(const std::string& dialog, const std::string& topic) {
    DialogTopic& entry = GetTopic(dialog, topic);
    entry.m_scripted = false;
    // Cuts a longer topic or fills an empty one, so front() is valid. A first phrase already there
    // keeps the fields the caller does not set.
    entry.m_phrases.resize(1);
    return entry.m_phrases.front();
}

void cDialogTable::AddQuestion(const std::string& dialog, const std::string& speaker,
                               const std::string& topic) {
    DialogPhrase& phrase = MakeSinglePhrase(dialog, topic);
    phrase.speaker = speaker;
    // The first non-empty text wins: group "ask" by dialog and topic, then "vx_ask" by topic
    // alone, then section "vx_ask" by dialog and topic. If all fail, the question is still added,
    // without text.
    phrase.text = LookupText("ask", dialog, topic);
    if (phrase.text.empty())
        phrase.text = LookupText("vx", "vx_ask", topic);
    if (phrase.text.empty())
        phrase.text = LookupText("vx_ask", dialog, topic);
}

void cDialogTable::AddTempPhrase(const std::string& dialog, const std::string& speaker,
                                 const std::u16string& text) {
    // All temporary phrases of a dialog share one topic, so a new one overwrites the last.
    DialogPhrase& phrase = MakeSinglePhrase(dialog, kTempTopic);
    phrase.speaker = speaker;
    phrase.text = text;
}

void cDialogTable::MapSpeaker(const std::string& speaker, const std::string& window) {
    m_speakerAliases[speaker] = window;
}

// Follows one alias only: with a mapped to b and b to c, a gives b. An unmapped speaker returns
// the argument itself, so the caller's string must outlive the result.
const std::string& cDialogTable::ResolveSpeaker(const std::string& speaker) const {
    auto found = m_speakerAliases.find(speaker);
    return found == m_speakerAliases.end() ? speaker : found->second;
}
