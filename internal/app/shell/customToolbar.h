#pragma once

#include <string>

class QLabel;

namespace app {

class PopUp;
class Window;

// A toolbar title: the text centred and bold.
QLabel* newToolbarLabel(const std::string& text);

// The "Copied" notice of the error toolbar, hidden until a copy.
PopUp* newCopiedNotice(Window* window);

}  // namespace app
