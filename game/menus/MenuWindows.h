#pragma once
// The menus' small windows by the name of their model, as the test switch
// "-form" names them: "about", "credits_scene", "high_scores", "chapter_end" and
// "select_level" (the help question, named "difficultyMenu"). Main thread
// only.

#include <string>

// Builds and shows the window of that model under the screen camera object;
// false for any other name.
bool OpenMenuWindowByModel(const std::string& model);
