/*
 * Turns a picture set's name into a sheet of clickable thumbnails with an enlarged view. Setting
 * the name loads the small model for the sheet and the big one for the slide show; each input pass
 * then shades the thumbnails and opens the page named like the clicked one. Clicks match the two
 * models by object name, textures by index.
 */
#include "game/extras/PictureGallery.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/FormModel.h"
#include "engine/widgets/WidgetInput.h"
#include "game/extras/SlideShowForm.h"

void TintChildren(cGameObject* root, float value) {
    if (!root)
        return;
    for (cGameObject* child : root->GetNode().GetChildren())
        child->GetTransform().SetColor(value, value, value, 1.0f);
}

cGameObject* LoadThumbnails(cGameObject& parent, cGameObject* old, const std::string& pictures) {
    // The old root goes even when the new model turns out to be missing, so the caller must
    // replace its pointer with the result, null included.
    if (old)
        old->DeleteLater();
    const std::string small = pictures + "_small";
    cGameObject* thumbnails = AddModelChild(parent, small);
    if (!thumbnails) {
        LOG_WARNING("gallery \"%s\": no thumbnails \"%s\"", parent.GetName().c_str(), small.c_str());
        return nullptr;
    }
    TintChildren(thumbnails, cPictureGallery::kDimmed);
    return thumbnails;
}

cGameObject* PickThumbnail(cGameObject* thumbnails, bool canOpen) {
    if (!thumbnails)
        return nullptr;
    const bool pressed = WidgetInputWentDown(kInputCodeMouseLeft);
    cGameObject* picked = nullptr;
    for (cGameObject* thumbnail : thumbnails->GetNode().GetChildren()) {
        const bool over = canOpen && thumbnail->HitTestModel();
        const float shade = over ? 1.0f : cPictureGallery::kDimmed;
        thumbnail->GetTransform().SetColor(shade, shade, shade, 1.0f);
        // Where thumbnails overlap, the first child hit wins. The loop runs on so that the rest
        // still get their shade.
        if (over && pressed && !picked)
            picked = thumbnail;
    }
    return picked;
}

void SetLocalDepth(cGameObject* object, float depth) {
    cMatrix local = object->GetTransform().GetLocalMatrix();
    const cVector3 at = local.GetTranslation();
    local.PutTranslation(cVector3(at.x, at.y, depth));
    object->GetTransform().SetLocalMatrix(local);
}

cPictureGallery::cPictureGallery(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    // Must exist before "pictures" is bound: SetPictures uses it without a check.
    m_slideShow = new cSlideShowForm("slide_show", this, true);
    SetLocalDepth(m_slideShow, kSlideShowDepth);
    void (cPictureGallery::*noGetter)(std::string&) const = nullptr;
    GetProperties().BindStringCallbacks("pictures", this, noGetter, &cPictureGallery::SetPictures);
}

void cPictureGallery::SetPictures(const std::string& name) {
    m_thumbnails = LoadThumbnails(*this, m_thumbnails, name);
    m_slideShow->LoadPages(name + "_big");
}

void cPictureGallery::SetPageTexture(size_t index, cTextureResource* texture) {
    if (m_thumbnails && index < m_thumbnails->GetNode().GetChildCount())
        SetFirstStageTexture(m_thumbnails->GetNode().GetChildren()[index], texture);
    m_slideShow->SetPageTexture(index, texture);
}

bool cPictureGallery::HandleInput() {
    const int state = m_slideShow->GetState();
    // Unless the slide show is closed or was never opened, nothing can be picked and the whole
    // sheet stays dim.
    if (cGameObject* picked = PickThumbnail(m_thumbnails, state == gfsNone || state == gfsClosed)) {
        // ShowPage comes first because it records the page that Show then displays. An unknown
        // name gives -1, which ShowPage ignores.
        m_slideShow->ShowPage(m_slideShow->FindPage(picked->GetName()), false);
        m_slideShow->Show();
    }
    return cGameObject::HandleInput();
}
