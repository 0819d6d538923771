#include "engine/sound/SoundManager.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Config.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundResource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kSoundVolumeKey = "sound_volume";
const char* const kMusicVolumeKey = "music_volume";

std::mutex& OptionsLock() {
    static std::mutex lock;
    return lock;
}

sSoundDeviceOptions& Options() {
    static sSoundDeviceOptions options;
    return options;
}

// A volume setting's leading number; text that is no number reads as 0, as
// an absent setting does.
float ParseVolume(const std::string& text) {
    return ReadLeadingFloat(text);
}

std::string FormatVolume(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

// Whole percent, as the options window sets them; out-of-range text is kept
// inside 0..100 so a hand-edited file cannot drive the gain wild.
int ToPercent(float value) {
    float percent = value * 100.0f;
    if (!(percent > 0.0f))
        return 0;
    return percent >= 100.0f ? 100 : static_cast<int>(percent);
}

double SteadySeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void cSoundManager::SetDeviceOptions(const sSoundDeviceOptions& options) {
    std::lock_guard<std::mutex> lock(OptionsLock());
    Options() = options;
}

sSoundDeviceOptions cSoundManager::GetDeviceOptions() {
    std::lock_guard<std::mutex> lock(OptionsLock());
    return Options();
}

cSoundManager* GetSoundManager() {
    return cSoundManager::Get();
}

cSoundManager::cSoundManager() : m_clock(SteadySeconds), m_backEnd(GetDeviceOptions()) {
    s_alive.store(true, std::memory_order_release);
    RegisterSoundTypes();

    // Saved keys first: a value from the settings file is applied when its
    // key is added, and Bind then hands the stored text to the setter.
    cConfig* config = GetConfig();
    config->AddSavedKey(kMusicVolumeKey);
    config->AddSavedKey(kSoundVolumeKey);
    std::string music, sound;
    config->GetByName(kMusicVolumeKey, music);
    config->GetByName(kSoundVolumeKey, sound);
    config->Bind(
        kSoundVolumeKey, [this] { return FormatVolume(GetSoundVolume()); },
        [this](const std::string& text) { OnSoundVolumeChanged(ParseVolume(text)); });
    config->Bind(
        kMusicVolumeKey, [this] { return FormatVolume(GetMusicVolume()); },
        [this](const std::string& text) { OnMusicVolumeChanged(ParseVolume(text)); });
    SetSoundVolumePercent(ToPercent(ParseVolume(sound)));
    SetMusicVolumePercent(ToPercent(ParseVolume(music)));

    m_lastTickTime = m_clock();
    m_backEnd.SetTask([this] { OnSoundThreadTick(); });
    if (GetDeviceOptions().startThread)
        m_backEnd.Start();
}

cSoundManager::~cSoundManager() {
    // No tick may run while the channels go.
    m_backEnd.Stop();
    m_backEnd.SetTask(nullptr);
    if (cConfig::IsCreated()) {
        // The store keeps the last volumes as texts, so they are saved.
        GetConfig()->Unbind(kSoundVolumeKey);
        GetConfig()->Unbind(kMusicVolumeKey);
    }
    {
        cLockGuard lock(m_backEnd.GetLock());
        // Each channel takes itself out of its group as it goes.
        while (!m_music.empty())
            delete m_music.front();
        while (!m_effects.empty())
            delete m_effects.front();
    }
    s_alive.store(false, std::memory_order_release);
}

cSoundChannel* cSoundManager::CreateChannel(cSoundResource* resource, bool music) {
    if (!resource || !resource->GetReader())
        return nullptr;
    auto* channel = new cSoundChannel(this, resource, music);
    cLockGuard lock(m_backEnd.GetLock());
    (music ? m_music : m_effects).push_back(channel);
    channel->SetActive(music ? m_musicEnabled : m_effectsEnabled);
    channel->SetMusic(music);
    if (!IsApplicationActive())
        channel->Suspend();
    return channel;
}

void cSoundManager::ReleaseChannel(cSoundChannel* channel) {
    if (!channel || !IsAlive())
        return;
    cLockGuard lock(m_backEnd.GetLock());
    delete channel;
}

bool cSoundManager::RemoveChannel(cSoundChannel* channel) {
    if (!IsAlive())
        return false;
    cLockGuard lock(m_backEnd.GetLock());
    for (auto* group : {&m_music, &m_effects}) {
        auto found = std::find(group->begin(), group->end(), channel);
        if (found != group->end()) {
            group->erase(found);
            return true;
        }
    }
    return false;
}

size_t cSoundManager::GetChannelCount(bool music) {
    cLockGuard lock(m_backEnd.GetLock());
    return (music ? m_music : m_effects).size();
}

float cSoundManager::GetGroupVolume(bool music) {
    std::lock_guard<std::mutex> lock(m_volumeLock);
    return music ? m_musicVolume : m_effectsVolume;
}

void cSoundManager::ReapplyGroup(std::deque<cSoundChannel*>& group) {
    // SetVolume re-applies the gain with the new group volume; a channel in
    // a fade picks it up at the next tick.
    for (cSoundChannel* channel : group)
        channel->SetVolume(channel->GetVolume());
}

void cSoundManager::SetSoundVolumePercent(int percent) {
    cLockGuard lock(m_backEnd.GetLock());
    {
        std::lock_guard<std::mutex> volumeLock(m_volumeLock);
        m_effectsVolume = static_cast<float>(percent) / 100.0f;
    }
    ReapplyGroup(m_effects);
}

void cSoundManager::SetMusicVolumePercent(int percent) {
    cLockGuard lock(m_backEnd.GetLock());
    {
        std::lock_guard<std::mutex> volumeLock(m_volumeLock);
        m_musicVolume = static_cast<float>(percent) / 100.0f;
    }
    ReapplyGroup(m_music);
}

void cSoundManager::OnSoundVolumeChanged(float value) {
    if (value != GetGroupVolume(false))
        SetSoundVolumePercent(ToPercent(value));
}

void cSoundManager::OnMusicVolumeChanged(float value) {
    if (value != GetGroupVolume(true))
        SetMusicVolumePercent(ToPercent(value));
}

void cSoundManager::OnApplicationActivate(bool active) {
    m_applicationActive.store(active, std::memory_order_release);
    cLockGuard lock(m_backEnd.GetLock());
    for (auto* group : {&m_music, &m_effects})
        for (cSoundChannel* channel : *group) {
            if (active)
                channel->Resume();
            else
                channel->Suspend();
        }
}

void cSoundManager::SetClock(std::function<double()> clock) {
    cLockGuard lock(m_backEnd.GetLock());
    m_clock = clock ? std::move(clock) : std::function<double()>(SteadySeconds);
    m_lastTickTime = m_clock();
}

void cSoundManager::OnSoundThreadTick() {
    float dt = 0.0f;
    {
        cLockGuard lock(m_backEnd.GetLock());
        const double now = m_clock();
        dt = static_cast<float>(now - m_lastTickTime);
        // A clock that went back (reset) counts as no time at all.
        if (!(dt > 0.0f))
            dt = 0.0f;
        m_lastTickTime = now;
    }
    if (m_musicEnabled)
        UpdateGroup(true, dt);
    if (m_effectsEnabled)
        UpdateGroup(false, dt);
}

void cSoundManager::UpdateGroup(bool music, float dt) {
    cLockGuard lock(m_backEnd.GetLock());
    // A channel that stops during its update stays in the group (only
    // ReleaseChannel removes it), so the walk by index is safe.
    auto& group = music ? m_music : m_effects;
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->Update(dt);
}
