#pragma once

#include <QPointer>
#include <string>

class QLabel;

namespace app {

class Clock;
class PopUp;
class Window;

// A toolbar title: the text centred and bold.
QLabel* newToolbarLabel(const std::string& text);

// The "Copied" notice of the error toolbar and the account list, hidden
// until a copy.
PopUp* newCopiedNotice(Window* window);
// Shows the notice and hides it half a second later on `clock`.
void flashCopiedNotice(const QPointer<PopUp>& notice, Clock& clock);

}  // namespace app
