#pragma once
// Building a form's children from its scene model.

class cGameObject;

// Loads the named form model into the form; false (logged with the form's
// name) when the model is missing.
bool LoadFormModel(cGameObject& form, const char* model);
