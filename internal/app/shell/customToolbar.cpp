/*
 * Builds the toolbars that pages carry at their top: a back bar with a title, and an error bar
 * with back and copy buttons. Both are Service methods whose button handlers keep their own copies
 * of the text and callbacks, so they work long after the call has returned. The error bar also
 * makes a small notice, which each copy flashes for a moment through the service clock.
 */
#include "app/shell/customToolbar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <chrono>

#include "app/shell/guithread.h"
#include "app/shell/popup.h"
#include "app/core/service.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

using namespace std::chrono_literals;

QLabel* newToolbarLabel(const std::string& text)
{
    QLabel* label = wrappedLabel(QString::fromStdString(text), Qt::AlignCenter, true);
    // Overrides the wrapping set up by wrappedLabel, so a title stays on one line.
    label->setWordWrap(false);
    label->setObjectName("toolbarTitle");
    return label;
}

PopUp* newCopiedNotice(Window* window)
{
    QLabel* text = richText(i18n::T("custbar.dublicate"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* notice = new PopUp(text, window);
    notice->setObjectName("copiedNotice");
    notice->Resize(QSize(130, 40));
    return notice;
}

// The notice is held weakly because it can be deleted with its toolbar while the timer is pending.
// It is tested here and again when the time is up.
void flashCopiedNotice(const QPointer<PopUp>& notice, Clock& clock)
{
    if (!notice) {
        return;
    }
    notice->Show();
    // Each copy hides the notice half a second later; a second copy within
    // that time is hidden by the first one's timer.
    clock.After(500ms, [notice] {
        // Widgets may only be touched on the GUI thread, so the second test runs there too, right
        // before the use.
        RunOnGui([notice] {
            if (notice) {
                notice->Hide();
            }
        });
    });
}

QToolBar* Service::goBackToolBar(const std::string& title, std::function<void()> action, Window* window)
{
    QToolBar* bar = newToolbar("backToolbar");
    addToolbarAction(bar, "back", "backButton", translated("custbar.back"),
                     [this, window, action = std::move(action)] {
                         // The main page first, so that the action sees the
                         // service as the main page left it.
                         MainPage(window);
                         if (action) {
                             action();
                         }
                     });
    bar->addWidget(newToolbarLabel(title));
    bar->addWidget(spacer());
    return bar;
}

// `text` is not shown on the bar; it is what the copy button puts on the clipboard. `back`
// replaces the return to the main page, while `action` runs after either one. Both may be empty.
QToolBar* Service::goErrToolBar(const std::string& text, std::function<void()> action, Window* window,
                                std::function<void()> back)
{
    QToolBar* bar = newToolbar("errorToolbar");
    addToolbarAction(bar, "back", "backButton", translated("custbar.back"),
                     [this, window, action = std::move(action), back = std::move(back)] {
                         if (back) {
                             back();
                         } else {
                             MainPage(window);
                         }
                         if (action) {
                             action();
                         }
                     });

    // Built once with the toolbar and gone with it; every copy shows it again.
    QPointer<PopUp> notice = newCopiedNotice(window);
    notice->DeleteWith(bar);
    addToolbarAction(bar, "content_copy", "copyButton", translated("custbar.copy"), [this, text, notice] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        flashCopiedNotice(notice, clock());
    });
    bar->addWidget(spacer());
    return bar;
}

}  // namespace app
