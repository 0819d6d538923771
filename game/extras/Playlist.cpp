/*
 * Keeps a playlist row's buttons, highlight and music in step with one playing flag. SetScene
 * builds the parts and OnLoaded finds and wires them; clicks and the "playing" attribute both end
 * in SetPlaying, which changes the look, stops the siblings and hands the track to the sound
 * player. Events are fired by the click handlers alone, so a change through the attribute does not
 * announce itself.
 */
#include "game/extras/Playlist.h"

#include "engine/scene/FactoryRegistry.h"
#include "core/Log.h"
#include "engine/scene/FormModel.h"
#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundPlayer.h"

namespace {

void SetAlpha(cGameObject* object, float alpha) {
    if (object)
        object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
}

}  // namespace

cPlaylistEntry::cPlaylistEntry(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    void (cPlaylistEntry::*noGetter)(std::string&) const = nullptr;
    GetProperties().BindStringCallbacks("scene", this, noGetter, &cPlaylistEntry::SetScene);
    GetProperties().BindBoolCallbacks("playing", this, &cPlaylistEntry::IsPlaying,
                                      &cPlaylistEntry::SetPlaying);
}

void cPlaylistEntry::SetScene(const std::string& modelName) {
    if (!AddModelChild(*this, modelName))
        LOG_WARNING("playlist entry \"%s\": no model \"%s\"", GetName().c_str(), modelName.c_str());
    // OnLoaded finds the parts by name, so it has to follow the building of the model.
    OnLoaded();
}

void cPlaylistEntry::OnLoaded() {
    cGameObject::OnLoaded();
    cObjectNode& node = GetNode();
    m_play = node.FindDescendant("play");
    m_stop = node.FindDescendant("stop");
    m_selection = node.FindDescendant("selection");
    // The id is copied at this moment; a "text_id" set afterwards does not reach the caption until
    // OnLoaded runs again.
    if (cGameObject* text = node.FindDescendant("text"))
        text->GetProperties().SetByName("text_id", GetProperties().GetByName("text_id"));
    // SetPlaying may have run before there were any parts, so their state is taken from the flag
    // here.
    SetAlpha(m_selection, m_playing ? 1.0f : 0.0f);
    if (m_stop) {
        SetAlpha(m_stop, m_playing ? 1.0f : 0.0f);
        m_stop->GetProperties().SetEnabled(m_playing);
        m_stop->ChainEventHandler("on_click", MakeDelegate(this, &cPlaylistEntry::OnStopClick));
    }
    if (m_play)
        m_play->ChainEventHandler("on_click", MakeDelegate(this, &cPlaylistEntry::OnPlayClick));
}

bool cPlaylistEntry::OnPlayClick(cGameObject*) {
    if (m_playing)
        return true;
    // Listeners run while IsPlaying is still false; for "on_stop" the order is reversed and they
    // find the entry already stopped.
    FireEvent("on_play");
    SetPlaying(true);
    return true;
}

bool cPlaylistEntry::OnStopClick(cGameObject*) {
    if (!m_playing)
        return true;
    SetPlaying(false);
    FireEvent("on_stop");
    return true;
}

void cPlaylistEntry::SetPlaying(bool playing) {
    // Remembered so that stopping an entry that was not playing leaves the current music alone.
    const bool was = m_playing;
    m_playing = playing;
    if (m_play && m_stop) {
        SetAlpha(m_play, playing ? 0.0f : 1.0f);
        SetAlpha(m_stop, playing ? 1.0f : 0.0f);
        m_play->GetProperties().SetEnabled(!playing);
        m_stop->GetProperties().SetEnabled(playing);
    }
    SetAlpha(m_selection, playing ? 1.0f : 0.0f);
    cSoundPlayer* player = GetSoundPlayer();
    if (playing) {
        // The siblings stop before the new track starts, since their own fade-out would otherwise
        // hit the new music. They take the "false" branch, which touches no siblings, so the calls
        // do not come back here.
        if (cGameObject* parent = GetParent())
            for (cGameObject* sibling : parent->GetNode().GetChildren())
                if (sibling != this)
                    sibling->GetProperties().SetByName("playing", "false");
        cSoundHandle track(GetProperties().GetByName("track"));
        if (player && track) {
            // One track at a time: the music that plays fades out; when it is
            // this very track (the menu's theme is one of them), the switch
            // takes it back up at once instead of starting it again.
            player->FadeOutMusic(cSoundPlayer::kDefaultMusicFadeTime);
            player->SwitchMusic(track, cSoundPlayer::kDefaultMusicFadeTime);
        } else {
            LOG_WARNING("playlist entry \"%s\": no track \"%s\"", GetName().c_str(),
                        GetProperties().GetByName("track").c_str());
        }
    } else if (was && player) {
        player->FadeOutMusic(cSoundPlayer::kDefaultMusicFadeTime);
    }
}

void RegisterPlaylistEntryType(cFactoryRegistry& registry) {
    registry.AddObjectType<cPlaylistEntry>(cPlaylistEntry::kTypeName);
}
