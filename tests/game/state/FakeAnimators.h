#pragma once
// Stand-ins for the two animation sides of a scene object, so that tests of
// the game's animation routines can set and read clip and model positions
// directly: a keyframe player installed through the animator's player
// factory, and a visual whose named animation has a fixed length. The
// object type AnimatedObject carries one of each.

#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Visual.h"

#include <map>
#include <memory>
#include <string>

class FakePlayer : public cKeyframeClipPlayer {
public:
    std::map<std::string, float> lengths;
    std::string current;
    bool playing = false;
    float time = 0.0f;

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
    void Update(float dt) override { time += dt; }
    void SetLoopOf(const std::string&, bool) override {}
    void SetLengthOf(const std::string& clip, float seconds) override {
        if (lengths.count(clip))
            lengths[clip] = seconds;
    }
    float GetLengthOf(const std::string& clip) const override {
        auto found = lengths.find(clip);
        return found == lengths.end() ? 0.0f : found->second;
    }
    float GetTimeOf(const std::string& clip) const override { return clip == current ? time : 0.0f; }
    void SetForward(bool) override {}
    void CaptureBase(const cMatrix&) override {}
    bool IsPlaying() const override { return playing; }
    const std::string& GetCurrentName() const override { return current; }
    bool IsCurrentLooped() const override { return false; }
    float GetCurrentLength() const override { return GetLengthOf(current); }
    float GetCurrentElapsed() const override { return time; }
};

// Named animations of fixed lengths; the length of the current one is its
// cycle times its speed, as a model's is.
class FakeVisual : public cVisual {
public:
    std::map<std::string, float> cycles;
    std::map<std::string, float> speeds;
    std::string current;
    bool playing = false;
    float time = 0.0f;

    void Play(const std::string& name) override {
        if (!cycles.count(name))
            return;
        current = name;
        playing = true;
        time = 0.0f;
    }
    void Resume() override { playing = !current.empty(); }
    void SetLoop(const std::string&, bool) override {}
    void SetTime(float seconds) override { time = seconds; }
    void SetProgress(float fraction) override { time = GetLength() * fraction; }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    bool IsPlayingNamed(const std::string& name) const override { return playing && current == name; }
    bool IsCurrent(const std::string& name) const override { return current == name; }
    std::string GetCurrentName() const override { return current; }
    bool IsLooped() const override { return false; }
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

class AnimatedObject : public cGameObject {
public:
    AnimatedObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
        SetVisual(&visual);
        GetKeyframeAnimator().Bind(name + ".motion");
    }
    ~AnimatedObject() override { SetVisual(nullptr); }

    FakePlayer& Player() { return *static_cast<FakePlayer*>(GetKeyframeAnimator().GetPlayer()); }

    FakeVisual visual;
};

// Installs the fake player for the life of the scope.
struct FakePlayerScope {
    FakePlayerScope() {
        cKeyframeAnimator::SetPlayerFactory([](cObjectTransform&, const std::string&) {
            return std::unique_ptr<cKeyframeClipPlayer>(std::make_unique<FakePlayer>());
        });
    }
    ~FakePlayerScope() { cKeyframeAnimator::SetPlayerFactory(nullptr); }
    FakePlayerScope(const FakePlayerScope&) = delete;
    FakePlayerScope& operator=(const FakePlayerScope&) = delete;
};
