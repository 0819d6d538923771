#pragma once
// One line of the extras' soundtrack list (the object type "playlist_entry"):
// a play button "play", a stop button "stop", a highlight "selection" and a
// caption "text", all from the model named by the entry's "scene". Playing
// an entry stops every sibling entry (their buttons go back to play) and
// plays its music ("track") looped; stopping it fades the music out. The
// entry fires "on_play" before it starts and "on_stop" after it stopped.
//
//   attribute "scene"    write: builds the entry from that model
//   attribute "playing"  write: starts ("true") or stops ("false") the entry
//   attribute "track"    the music's sound name
//   attribute "text_id"  the caption's text id, handed to "text"
//
// Ownership: the tree owns the entry and the parts its model made. Main
// thread only. (The file is "Playlist", not "PlaylistEntry": the build
// takes a "*Entry.cpp" for a program's entry point.)

#include "engine/scene/GameObject.h"

#include <string>

class cFactoryRegistry;

class cPlaylistEntry : public cGameObject {
public:
    static constexpr const char* kTypeName = "playlist_entry";
    static constexpr float kMusicFadeIn = 1.0f;

    cPlaylistEntry(const std::string& name, cGameObject* parent);

    void OnLoaded() override;
    const char* GetTypeName() const override { return kTypeName; }

    void SetScene(const std::string& modelName);
    void SetPlaying(bool playing);
    bool IsPlaying() const { return m_playing; }

    bool OnPlayClick(cGameObject*);
    bool OnStopClick(cGameObject*);

    cGameObject* GetPlayButton() const { return m_play; }
    cGameObject* GetStopButton() const { return m_stop; }

private:
    cGameObject* m_play = nullptr;
    cGameObject* m_stop = nullptr;
    cGameObject* m_selection = nullptr;
    bool m_playing = false;
};

void RegisterPlaylistEntryType(cFactoryRegistry& registry);
