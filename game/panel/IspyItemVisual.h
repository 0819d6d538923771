#pragma once
// One listed hidden object as the list controls see it: the object itself,
// its shadow copy (the object's name followed by "_sh", the picture that
// flies to the panel when the object is found), its found picture (the name
// followed by "_inv", shown once the object is found), the location form
// whose record keeps their visibility, and the display text of the list.
//
// A value type that owns none of the objects; it must not outlive the
// location that holds them. Main thread only.

#include <string>

class cGameObject;
class cLocationForm;

class cIspyItemVisual {
public:
    cIspyItemVisual() = default;

    // Fills the visual for object, listed by the hidden-object location
    // location (the root location of the list). The shadow and found picture
    // are looked up beside the object first, then directly under the
    // location's scene root. The text comes from the text table (group: the
    // location's name): the object's name, then the name cut before its first
    // "@", first in "default" and then in "vx".
    void Bind(cLocationForm* location, cGameObject* object);

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Shows or hides the object and its shadow and does the opposite to the
    // found picture, each change recorded in the location's record. An object
    // outside the location's scene root (a picture moved away for its
    // flight) or a missing one is left alone.
    void SetVisible(bool show);

    cGameObject* GetObject() const { return m_object; }
    // The object's name (the key of the list's record); empty without one.
    const std::string& GetName() const;
    cGameObject* GetShadow() const { return m_shadow; }
    cGameObject* GetFoundPicture() const { return m_foundPicture; }
    cLocationForm* GetLocation() const { return m_location; }
    const std::u16string& GetText() const { return m_text; }

    // The same object.
    bool operator==(const cIspyItemVisual& other) const { return m_object == other.m_object; }
    // By the objects' names, byte-wise.
    bool operator<(const cIspyItemVisual& other) const { return GetName() < other.GetName(); }

private:
    cGameObject* m_shadow = nullptr;
    cGameObject* m_object = nullptr;
    cGameObject* m_foundPicture = nullptr;
    cLocationForm* m_location = nullptr;
    std::u16string m_text;
};

// Binds the visual to the descendant of the location form with that name,
// listed by the form's root location (the outermost hidden-object scene
// around it); false (logged) when the form holds no such object.
bool FindISpy(cLocationForm& location, const std::string& name, cIspyItemVisual& visual);

// Records alpha and visibility of one object in the location's record (which
// applies them at once); false when the object lies outside the location's
// scene root. Without a record the object's own flag is set directly.
bool RecordIspyVisibility(cLocationForm* location, cGameObject* object, bool show, bool withAlpha);
