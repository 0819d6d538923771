#pragma once
// The visual of the "movie_player" object: the current frame of a WebM movie
// as the texture of a model (usually a flat quad), the movie's sound through
// an effects channel, and the current subtitle line drawn as text over the
// picture in viewport pixels. All playing state lives in the embedded
// cMovieState.
//
// The object tree drives it by animation name: a name that begins with
// "movie_" and that the scene node lists as a motion (SetSpeed) restarts the
// movie on Play; IsPlayingNamed answers for the last name played while the
// movie runs; Stop stops it whatever the name.
//
// Attributes on the owner: "shader", "filter", "model", "subtitle", "video",
// "font_id", "intensive" and "y" (the subtitle's height above the bottom
// edge, in pixels). "model" must come before "video" (the channel needs the
// model's material) and before "filter" and "intensive".
//
// Ownership: embedded in its object, which it must not outlive. Main thread
// only.

#include "engine/text/TextMesh.h"
#include "engine/video/MovieState.h"
#include "engine/scene/Visual.h"

#include <map>
#include <string>

struct sIntRect;

class cMovieVisual : public cVisual {
public:
    cMovieVisual();
    ~cMovieVisual() override;

    float GetLength() const override { return 0.0f; }
    float GetTime() const override { return 0.0f; }
    void Play(const std::string& name) override;
    void Resume() override {}
    void SetLoop(const std::string& name, bool loop) override;
    void SetDirection(bool) override {}
    void SetTime(float) override {}
    void SetProgress(float) override {}
    void Stop() override { m_state.Stop(); }
    bool IsPlaying() const override;
    bool IsPlayingNamed(const std::string& name) const override;
    bool IsCurrent(const std::string& name) const override { return name == m_currentName; }
    void SetOwner(cGameObject* owner) override;
    std::string GetCurrentName() const override { return m_currentName; }
    bool IsLooped() const override;
    cModelInstance* GetModelInstance() override { return &m_state.GetInstance(); }
    cModelInstance* GetAltModelInstance() override { return &m_state.GetInstance(); }
    cTextMesh* GetTextMesh() override { return &m_subtitleText; }
    void Render() override;
    void Update(float dt) override;
    void UpdateBounds() override;
    void SetModel(const std::string& name) override;
    void SetSpeed(const std::string& name, float speed) override;
    void SetTextureOffset(float, float) override {}

    cMovieState& GetState() { return m_state; }
    const cSubtitleItem* GetShownSubtitle() const { return m_shownSubtitle; }

private:
    void SetShader(const std::string& value);
    void SetFilter(const std::string& value);
    void SetSubtitle(const std::string& value) { m_state.LoadSubtitles(value); }
    void SetVideo(const std::string& value);
    void SetFontId(int id);
    int GetFontId() const { return m_fontId; }
    void SetIntensive(bool on);
    bool GetIntensive() const { return m_intensive; }
    void GetShader(std::string& out) const { out = m_shader; }
    void GetFilter(std::string& out) const { out = m_filter; }
    void GetModelName(std::string& out) const { out = m_modelName; }
    void GetSubtitle(std::string& out) const { out.clear(); }
    void GetVideo(std::string& out) const { out = m_videoName; }
    cRenderPass* ModelPass();
    // The owner's box extents along x and y, whole pixels.
    sIntRect SubtitleBox() const;
    void DrawSubtitle();

    float m_y = 10.0f;
    cTextMesh m_subtitleText;
    const cSubtitleItem* m_shownSubtitle = nullptr;
    std::string m_currentName;
    // mutable: the tree asks whether a movie plays through const queries,
    // and the answer reads the stream's flags under its locks.
    mutable cMovieState m_state;
    std::map<std::string, float> m_movieNames;
    std::string m_videoName;
    std::string m_shader;
    std::string m_filter;
    std::string m_modelName;
    int m_fontId = 0;
    bool m_intensive = false;
};
