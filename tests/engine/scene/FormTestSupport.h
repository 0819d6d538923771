#pragma once
// Shared by the form, loader and animator tests and the game's state tests:
// keyframe players that run their clips for a set length on the frame time
// and then stop, as real one-shot clips do, so a form's states can be
// stepped through frame by frame; a visual whose named animations have
// fixed cycles; and an event log that handlers write to.

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/KeyframePlayerFactory.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Visual.h"

#include <functional>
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
    // A clip that ends stays at its last pose (its time stops at its
    // length), as the engine's own player shows it.
    bool holdsLastPose = false;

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
        const float length = lengths[current];
        if (time >= length && !loops[current]) {
            if (holdsLastPose)
                time = length;
            playing = false;
        }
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

// Installs the timed players for the scope of a test; setUp, when given,
// prepares every new player (its clips, how it ends).
struct sTimedPlayerScope {
    sTimedPlayerScope() : sTimedPlayerScope(nullptr) {}
    explicit sTimedPlayerScope(std::function<void(cTimedClipPlayer&)> setUp) {
        SetKeyframePlayerFactory([setUp](cObjectTransform&, const std::string& binding) {
            auto player = std::make_unique<cTimedClipPlayer>();
            player->binding = binding;
            if (setUp)
                setUp(*player);
            return std::unique_ptr<cKeyframeClipPlayer>(std::move(player));
        });
    }
    ~sTimedPlayerScope() { SetKeyframePlayerFactory(nullptr); }
    sTimedPlayerScope(const sTimedPlayerScope&) = delete;
    sTimedPlayerScope& operator=(const sTimedPlayerScope&) = delete;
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

// Named animations of fixed cycles; the length of the current one is its
// cycle times its speed, as a model's or an emitter's is. It records the
// loop flag of the current animation and the last progress it was set to.
// It draws nothing, so it serves as an object's visual or as its
// animation side alone.
class cCycleVisual : public cVisual {
public:
    std::map<std::string, float> cycles;
    std::map<std::string, float> speeds;
    std::string current;
    bool playing = false, looped = false;
    float time = 0.0f;
    float progress = -1.0f;

    void Play(const std::string& name) override {
        if (!cycles.count(name))
            return;
        current = name;
        playing = true;
        time = 0.0f;
    }
    void Resume() override { playing = !current.empty(); }
    void SetLoop(const std::string& name, bool loop) override {
        if (name == current)
            looped = loop;
    }
    void SetTime(float seconds) override { time = seconds; }
    void SetProgress(float fraction) override {
        progress = fraction;
        time = GetLength() * fraction;
    }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    bool IsPlayingNamed(const std::string& name) const override { return playing && current == name; }
    bool IsCurrent(const std::string& name) const override { return current == name; }
    std::string GetCurrentName() const override { return current; }
    bool IsLooped() const override { return looped; }
    float GetLength() const override {
        if (current.empty())
            return 0.0f;
        auto speed = speeds.find(current);
        return cycles.at(current) * (speed == speeds.end() ? 1.0f : speed->second);
    }
    float GetTime() const override { return time; }
    void SetSpeed(const std::string& name, float speed) override { speeds[name] = speed; }
    void Render() override {}
    void Update(float) override {}
    void UpdateBounds() override {}
    void SetModel(const std::string&) override {}
    void SetTextureOffset(float, float) override {}
};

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
