#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace app {

class PopUp;
class Window;

// The program's dialogs: a bold title, the content and a row of buttons on a
// pop-up over the window (PopUp), all built by one builder. Either kind is
// shown at once; a button hides the dialog, deletes it and calls the caller's
// function. The returned pop-up may be resized.

// A notice: the title in a band of its own, the content below it and one
// dismiss button on its grey plate, the default button, laid out by
// dialogLayout; pressing it runs `action` (when set) and then hides the
// notice. The pop-up is the dialog's handle: Hide, Show, Resize, Refresh
// and MinSize are its own.
PopUp* MyCustomDialog(const QString& title, const QString& dismissText, std::function<void()> action,
                      QWidget* content, Window* window);

// A question: the dismiss button (cancel icon, which has the focus at first)
// and the confirm button (confirm icon, primary colour, the default button).
// `answer` gets true for confirm, false for dismiss.
PopUp* ShowConfirmDialog(const QString& title, const QString& confirmText, const QString& dismissText,
                         QWidget* content, std::function<void(bool)> answer, Window* window);

}  // namespace app
