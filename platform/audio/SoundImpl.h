#pragma once
// The OpenAL back end: the device and context, the listener, a fixed pool of
// voices (one source with three buffers each) and the sound thread, which
// runs the sound manager's tick every 200 ms.
//
// Lock order: the back-end lock (the manager's channel groups), then a
// channel's lock, then the manager's volume lock. The pool lock is taken
// alone, only to take or return one voice.
//
// Without a device (none could be opened) one error line is logged and the
// pool stays empty: every voice request answers null, so channels stay
// silent, and no OpenAL call is made at all.

#include "core/Sync.h"
#include "core/Thread.h"
#include "platform/audio/SoundVoice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// How the back end opens its device. The game uses the default device;
// tests render through OpenAL Soft's loopback device and drive the tick
// themselves instead of running the thread.
struct sSoundDeviceOptions {
    enum eDevice { DEVICE_DEFAULT, DEVICE_NAMED, DEVICE_LOOPBACK };
    eDevice device = DEVICE_DEFAULT;
    std::string deviceName;     // DEVICE_NAMED only
    int loopbackRate = 44100;   // DEVICE_LOOPBACK: stereo at this rate
    bool loopbackFloat = true;  // DEVICE_LOOPBACK: float samples, else 16-bit
    bool startThread = true;    // false: the owner calls the tick itself
};

// The PCM layout a voice is prepared for.
struct sVoiceFormat {
    int channels = 0;
    int bitsPerSample = 0;
    int samplesPerSecond = 0;
    int avgBytesPerSecond = 0;
    bool streams = true;
};

class cSoundImpl : public cThread {
public:
    static constexpr int kMaxVoices = 256;
    static constexpr int kTickMilliseconds = 200;

    explicit cSoundImpl(const sSoundDeviceOptions& options);
    ~cSoundImpl() override;

    bool IsDeviceOk() const { return m_deviceOk; }
    bool IsLoopback() const { return m_loopback; }
    int GetOutputRate() const { return m_outputRate; }

    // The delegate the thread runs each tick; set before Start.
    void SetTask(std::function<void()> task) { m_task = std::move(task); }

    // A free voice prepared for the format, or null (no device, pool empty).
    cSoundVoice* AcquireVoice(const sVoiceFormat& format);
    void ReleaseVoice(cSoundVoice* voice);
    size_t GetFreeVoiceCount();

    // The back-end lock: guards the manager's channel groups.
    void Lock() { m_lock.Enter(); }
    void Unlock() { m_lock.Leave(); }
    cCriticalSection& GetLock() { return m_lock; }

    // Loopback device only: mixes the next frames into out (stereo,
    // interleaved, float or 16-bit as opened). False on any other device.
    bool RenderSamples(void* out, int frames);

    void OnStop() override;
    bool Step() override;

    // Fetch and log the pending error, if any; true when there was none.
    static bool CheckAlError();

private:
    bool OpenDevice(const sSoundDeviceOptions& options);
    void SetUpListener();
    cSoundVoice* CreateVoice();
    void FillVoicePool();
    static void DestroyVoice(cSoundVoice* voice);

    bool m_deviceOk = false;
    bool m_loopback = false;
    int m_outputRate = 0;
    std::function<void()> m_task;
    // OpenAL's device, context and loopback entry point, in a record the
    // source file defines, so that no OpenAL header reaches the engine.
    struct sDevice;
    std::unique_ptr<sDevice> m_al;
    cCriticalSection m_lock;
    std::mutex m_poolLock;
    std::vector<cSoundVoice*> m_freeVoices;
    std::vector<cSoundVoice*> m_allVoices;
    cEvent m_wake{false, true};
};
