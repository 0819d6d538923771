#pragma once
// A sheet of picture thumbnails: the objects of the model "<pictures>_small"
// (its root's direct children are the thumbnails, dimmed until the pointer
// is over one). Clicking one opens the gallery's own slide show
// ("slide_show", modal, over the sheet) at the page of the same name, out
// of the pages of "<pictures>_big". The extras' picture tabs use it.
//
// Ownership: the tree owns the gallery; the gallery owns the thumbnails
// root and the slide show as children. Main thread only after construction.

#include "engine/scene/GameObject.h"

#include <string>

class cSlideShowForm;
class cTextureResource;

class cPictureGallery : public cGameObject {
public:
    static constexpr float kDimmed = 0.7f;
    static constexpr float kSlideShowDepth = -200.0f;

    cPictureGallery(const std::string& name, cGameObject* parent);

    void SetPictures(const std::string& name);
    // The thumbnail's and the slide show's page picture.
    void SetPageTexture(size_t index, cTextureResource* texture);
    // Never consumes the input.
    bool HandleInput() override;

    cSlideShowForm* GetSlideShow() const { return m_slideShow; }
    cGameObject* GetThumbnails() const { return m_thumbnails; }

private:
    cGameObject* m_thumbnails = nullptr;
    cSlideShowForm* m_slideShow = nullptr;
};

// Colours every direct child of the root with (v, v, v, 1).
void TintChildren(cGameObject* root, float value);
// The thumbnail sheets' shared parts (pictures and videos): the old root
// goes (delete later) and the objects of "<pictures>_small" come under the
// parent, dimmed; null (logged) when that model is missing.
cGameObject* LoadThumbnails(cGameObject& parent, cGameObject* old, const std::string& pictures);
// The thumbnail under the pointer lights up, the others dim (all dim when
// nothing may open); the one clicked this frame, else null.
cGameObject* PickThumbnail(cGameObject* thumbnails, bool canOpen);
// The object's local translation keeps x and y and takes the depth.
void SetLocalDepth(cGameObject* object, float depth);
