#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace app {

class PopUp;
class Window;

// The program's dialogs: a bold title, the content and a row of buttons on a
// pop-up over the window (PopUp), all built by one builder. Either kind is
// shown at once; a button hides the dialog, deletes it and then calls the
// caller's function. The returned pop-up may be resized.

// A notice: the title in a band of its own, the content below it and one
// dismiss button on its grey plate, the default button; pressing it runs
// `done` (when set).
PopUp* ShowNotice(const QString& title, const QString& dismissText, QWidget* content, std::function<void()> done,
                  Window* window);

// A question: the dismiss button (cancel icon, which has the focus at first)
// and the confirm button (confirm icon, primary colour, the default button).
// `answer` gets true for confirm, false for dismiss.
PopUp* ShowConfirmDialog(const QString& title, const QString& confirmText, const QString& dismissText,
                         QWidget* content, std::function<void(bool)> answer, Window* window);

}  // namespace app
