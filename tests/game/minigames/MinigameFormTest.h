#pragma once
// The fixture of the mini-game form tests: a vault location, a temporary
// folder of models in the resources, and the mini-game form of one class
// built from a model written there and shown.

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "tests/game/logic/VaultLocation.h"
#include "tests/support/TempFolder.h"

#include <string>

template <class Form>
class cMinigameFormTest : public VaultLocationTest {
protected:
    void TearDown() override {
        DropForm();
        VaultLocationTest::TearDown();
    }
    // The form of that name built from the model (beside any other files
    // written to m_models before) and shown; a form built before goes first.
    void MakeForm(const std::string& name, const std::string& model) {
        DropForm();
        m_models.WriteFile(name + ".rscene", model);
        GetResourceManager()->AddFile(m_models.Path());
        form = new Form(name, GetObjectManager()->GetRoot());
        form->Show();
    }
    void DropForm() {
        if (!form)
            return;
        delete form;
        form = nullptr;
        GetResourceManager()->RemoveFile(m_models.Path());
    }

    cTempFolder m_models;
    Form* form = nullptr;
};
