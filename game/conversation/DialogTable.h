#pragma once
// The conversations of the game: dialogs by name, each a set of named topics,
// each topic an ordered list of phrases. The table is filled once from two
// text sources and later grows by one-phrase topics (questions, temporary
// remarks); nothing is ever removed, entries are only added or refilled.
//
//   "strings" (a text file):  <root> <group>            first "group" child
//                               <group name="dialogs">   the dialog group
//                                 <any name=DIALOG>
//                                   <any name=TOPIC>
//                                     <any name=SPEAKER text="..." sound="..."/>
//     A topic repeated here gathers the phrases of every element.
//   "dialogs" (the dialog resource): <root> <any name=DIALOG> <any name=TOPIC>
//                                     <any name=SPEAKER text_id="..." sound="..."
//                                          anim="..." single_anim="a,b"
//                                          location_anim="c,d"/>
//     Read second: a topic met here (again) keeps only this element's
//     phrases, so it replaces the same topic of "strings".
// Element tags are not checked; a missing attribute reads as empty.
//
// Speaker aliases (the script's "changedialog") send a speaker's phrases to
// another speaker's window.
//
// Ownership: the dialog manager owns the one table. Main thread only.

#include <list>
#include <map>
#include <string>

class cXmlNode;

// One line of a conversation; empty fields mean "nothing".
struct DialogPhrase {
    std::string speaker;
    std::u16string text;
    // The speaker window's pose: anim + "_show" plays as the phrase starts.
    std::string anim;
    // Comma-separated animations played once on the speaker window.
    std::string single_anim;
    // Comma-separated animations played on the location while it shows.
    std::string location_anim;
    // A sound resource played as the phrase starts.
    std::string sound;
};

struct DialogTopic {
    // Read from the two sources (false: a question or a temporary phrase).
    bool m_scripted = false;
    std::list<DialogPhrase> m_phrases;
};

class cDialogTable {
public:
    static constexpr const char* kStringsResource = "strings";
    static constexpr const char* kDialogsResource = "dialogs";
    static constexpr const char* kTempTopic = "temp-id";

    // Both sources from their resources, "strings" first.
    void Load();
    // The dialog group of a "strings" document; false (logged) without one.
    bool LoadStringsDialogs(const cXmlNode* root);
    void LoadDialogResource(const cXmlNode& root);

    // The topic, created empty when missing.
    DialogTopic& GetTopic(const std::string& dialog, const std::string& topic);
    // Null when absent; never creates.
    const DialogTopic* FindTopic(const std::string& dialog, const std::string& topic) const;

    // A one-phrase, unscripted topic whose text comes from the text table
    // ("ask"/dialog/topic, else "vx"/"vx_ask"/topic, else "vx_ask"/dialog/
    // topic). A phrase that was there keeps its pose, animations and sound.
    void AddQuestion(const std::string& dialog, const std::string& speaker, const std::string& topic);
    // The same for the topic "temp-id" with a literal text.
    void AddTempPhrase(const std::string& dialog, const std::string& speaker, const std::u16string& text);

    // Later phrases of the speaker show in the window of the other name.
    void MapSpeaker(const std::string& speaker, const std::string& window);
    // The alias of the speaker, else the speaker.
    const std::string& ResolveSpeaker(const std::string& speaker) const;
    void ClearAliases() { m_speakerAliases.clear(); }

private:
    // The topic cut or extended to exactly one phrase, made unscripted.
    DialogPhrase& MakeSinglePhrase(const std::string& dialog, const std::string& topic);

    std::map<std::string, std::map<std::string, DialogTopic>> m_dialogs;
    std::map<std::string, std::string> m_speakerAliases;
};
