#pragma once
// Shared by the form, loader and animator tests: keyframe players that run
// their clips for a set length on the frame time and then stop, as real
// one-shot clips do, so a form's states can be stepped through frame by
// frame; and an event log that handlers write to.

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneNode.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class cTimedClipPlayer : public cKeyframeClipPlayer {
public:
    // Clip name -> length in seconds; a clip not listed does not play.
    std::map<std::string, float> lengths;
    std::map<std::string, bool> loops;
    std::string current;
    bool playing = false;
    float time = 0.0f;
    // How often the animator ran the player, and the binding it was made for.
    int updates = 0;
    std::string binding;

    void AddClips(std::span<const cSceneClip>) override {}
    void Play(const std::string& clip) override {
        if (!lengths.count(clip))
            return;
        current = clip;
        playing = true;
        time = 0.0f;
    }
    void Stop() override { playing = false; }
    void Resume() override { playing = !current.empty(); }
    void SetTime(float seconds) override { time = seconds; }
    void Update(float dt) override {
        ++updates;
        time += dt;
        if (time >= lengths[current] && !loops[current])
            playing = false;
    }
    void SetLoopOf(const std::string& clip, bool loop) override { loops[clip] = loop; }
    void SetLengthOf(const std::string& clip, float seconds) override { lengths[clip] = seconds; }
    float GetLengthOf(const std::string& clip) const override {
        auto found = lengths.find(clip);
        return found == lengths.end() ? 0.0f : found->second;
    }
    float GetTimeOf(const std::string& clip) const override { return clip == current ? time : 0.0f; }
    void SetForward(bool) override {}
    void CaptureBase(const cMatrix&) override {}
    bool IsPlaying() const override { return playing; }
    const std::string& GetCurrentName() const override { return current; }
    bool IsCurrentLooped() const override {
        auto found = loops.find(current);
        return found != loops.end() && found->second;
    }
    float GetCurrentLength() const override { return GetLengthOf(current); }
    float GetCurrentElapsed() const override { return time; }
};

// Installs the timed players for the scope of a test.
struct sTimedPlayerScope {
    sTimedPlayerScope() {
        cKeyframeAnimator::SetPlayerFactory([](cObjectTransform&, const std::string& binding) {
            auto player = std::make_unique<cTimedClipPlayer>();
            player->binding = binding;
            return std::unique_ptr<cKeyframeClipPlayer>(std::move(player));
        });
    }
    ~sTimedPlayerScope() { cKeyframeAnimator::SetPlayerFactory(nullptr); }
};

// The object's player, made by the factory sTimedPlayerScope installs.
inline cTimedClipPlayer* TimedPlayerOf(cGameObject* object) {
    return static_cast<cTimedClipPlayer*>(object->GetKeyframeAnimator().GetPlayer());
}

// Gives the object a timed player with these clips (name, length).
inline cTimedClipPlayer* GiveClips(cGameObject* object, std::map<std::string, float> lengths) {
    object->GetKeyframeAnimator().Bind("fixture." + object->GetName());
    cTimedClipPlayer* player = TimedPlayerOf(object);
    player->lengths = std::move(lengths);
    return player;
}

// What handlers report, in order; Take empties it.
class cEventLog {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.push_back(entry);
    }
    std::string Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string joined;
        for (const std::string& entry : m_entries)
            joined += (joined.empty() ? "" : " ") + entry;
        m_entries.clear();
        return joined;
    }
    // A handler that adds the text.
    cDelegateHandle Note(const std::string& text) {
        return MakeDelegate([this, text](cGameObject*) {
            Add(text);
            return true;
        });
    }
    // A handler that adds the text and the name of the object it was given.
    cDelegateHandle NoteObject(const std::string& text) {
        return MakeDelegate([this, text](cGameObject* object) {
            Add(text + ":" + (object ? object->GetName() : std::string("null")));
            return true;
        });
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_entries;
};
