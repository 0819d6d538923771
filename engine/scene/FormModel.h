#pragma once
// Building objects from scene models by name, and putting a picture on an
// object's model.

#include <string>

class cGameObject;
class cTextureResource;

// Loads the named form model into the form; false (logged with the form's
// name) when the model is missing, false (logged with the chain) when it is
// one being built already on this thread (LoadObjectFromNode).
bool LoadFormModel(cGameObject& form, const std::string& model);

// A new plain child of the parent, named `name` (the model's name when
// empty), holding the model's objects; null, and nothing made, when the
// model is missing or refused as one being built already (that refusal is
// logged with the chain, LoadObjectFromNode). A missing model is not logged:
// a caller probing for optional models says what a missing one means.
cGameObject* AddModelChild(cGameObject& parent, const std::string& model, const std::string& name = {});

// Puts the texture on the first stage of the first material of the object's
// model; false when the object, its model or the texture is missing.
bool SetFirstStageTexture(cGameObject* object, cTextureResource* texture);
