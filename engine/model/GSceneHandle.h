#pragma once
// One reference on a gscene resource, held for as long as the handle lives.
// Model instances and picking shapes keep their scene alive through it; it
// names the resource only, so holders need not see the scene records.

#include <string>

class cGSceneResource;
class cSceneData;

// Holds one reference on a gscene resource (or none).
class cGSceneHandle {
public:
    cGSceneHandle() = default;
    ~cGSceneHandle() { Set(nullptr); }
    cGSceneHandle(const cGSceneHandle&) = delete;
    cGSceneHandle& operator=(const cGSceneHandle&) = delete;

    // Holds the resource; the new reference is taken before the old one is
    // dropped, so holding the same resource again never unloads it.
    void Set(cGSceneResource* resource);
    // The registered resource of that name; none for an empty or unknown one.
    void SetByName(const std::string& name);
    cGSceneResource* Get() const { return m_resource; }
    // The scene data of the held resource; null without one, or while it has
    // none (a refused file).
    cSceneData* GetSceneData() const;
    explicit operator bool() const { return m_resource != nullptr; }

private:
    cGSceneResource* m_resource = nullptr;
};
