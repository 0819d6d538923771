#pragma once
// Scene objects of a location that the player can pick up and carry like an
// inventory item.
//
// A location marks such an object with the property "selectable" = "true";
// its direct child named like it followed by "_i", when there is one, is the
// small picture that follows the cursor while the object is taken. Taking
// one hides the object, hangs the picture at the cursor and tells the game
// logic that the object is selected; clearing the selection puts everything
// back.
//
// The cursor manager and the inventory live above this folder: they are
// reached through the cursor and inventory roles only.
//
// Ownership: the objects belong to the location's scene, which lives as long
// as the location form that owns this. Main thread only.

#include "core/Matrix.h"

#include <map>
#include <string>

class cGameObject;
class cLocationForm;

class cSelectableObjects {
public:
    static constexpr const char* kSelectableProperty = "selectable";
    static constexpr const char* kPictureSuffix = "_i";
    // Marks a picture, so that the game logic never takes it for a clickable
    // object of the scene.
    static constexpr const char* kCursorPictureProperty = "__selectable_item_csr";
    // The depth at which a taken picture hangs, in front of the scene.
    static constexpr float kPictureDepth = -1745.0f;

    explicit cSelectableObjects(cLocationForm& location) : m_location(location) {}
    cSelectableObjects(const cSelectableObjects&) = delete;
    cSelectableObjects& operator=(const cSelectableObjects&) = delete;

    // Finds the marked objects below the root and hides their pictures. The
    // location runs it once its scene is built.
    void Collect(cGameObject* sceneRoot);
    // Drops the current selection, then takes the object of that name; a
    // name without an entry takes nothing.
    void Select(const std::string& name);
    void ClearSelection();

    // Empty when nothing is taken.
    const std::string& GetSelectedName() const { return m_selectedName; }
    size_t GetCount() const { return m_entries.size(); }

private:
    struct sEntry {
        cGameObject* m_object = nullptr;
        cGameObject* m_picture = nullptr;
        // The picture's place in the scene (the object's when it has no
        // picture), kept as a local matrix so that it is still right after
        // the location's camera has moved.
        cMatrix m_savedMatrix;
    };

    cLocationForm& m_location;
    std::map<std::string, sEntry> m_entries;
    std::string m_selectedName;
};
