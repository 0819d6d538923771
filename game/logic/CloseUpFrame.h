#pragma once
// The frame of a close-up: closes the close-up when the player clicks its
// "close" button or presses outside its background picture, and enables the
// close button only while no deeper close-up is open over it.
//
// Every location form owns one. In a top-level location it does nothing but
// lend its background object to the game logic, which treats a click on
// empty space with a selected item as a click on the background.
//
// The frame ignores its first update after the form is shown (Disarm), so
// the press that opened the close-up does not close it again. While the
// diary covers it the frame takes no press, nor the one that closes the
// diary.
//
// Ownership: the location owns the frame; the background and the close
// button belong to the location's scene tree (a missing background is
// replaced by an empty "fake background" object, which nothing lies
// outside). Main thread only.

#include <memory>

class cGameObject;
class cLocationForm;

class cCloseUpFrame {
public:
    explicit cCloseUpFrame(cLocationForm& location);
    ~cCloseUpFrame();
    cCloseUpFrame(const cCloseUpFrame&) = delete;
    cCloseUpFrame& operator=(const cCloseUpFrame&) = delete;

    // Forgets a close request once the left button rests up; never takes
    // the input.
    bool HandleInput();
    // True when it asked the close-up to close.
    bool Update(float dt);
    void Disarm() { m_armed = false; }
    // The close button's "on_click" handler.
    bool OnCloseClick(cGameObject* clicked);

    cGameObject* GetBackground() const { return m_background; }
    cGameObject* GetCloseButton() const { return m_closeButton; }
    // False while a close request is pending and the pointer is outside
    // the background.
    bool IsPointerInside() const { return m_pointerInside; }

private:
    void FindBackground();
    void BindCloseButton();
    // Steps of an armed close-up's update; true when it should close.
    bool TestClose();
    // With the pick point held on the screen.
    bool IsPickOutsideBackground();

    cLocationForm& m_location;
    cGameObject* m_background = nullptr;
    cGameObject* m_closeButton = nullptr;
    bool m_armed = false;
    bool m_closeClicked = false;
    bool m_closeRequested = false;
    bool m_pointerInside = true;
    // The handlers bound to the close button hold it weakly: a button that
    // outlives the frame then calls nothing.
    std::shared_ptr<cCloseUpFrame*> m_self;
};
