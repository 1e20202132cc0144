#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/shell/errorPage.h"
#include "app/shell/generalDialog.h"
#include "app/shell/popup.h"
#include "app/core/errorText.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/windowSize.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// The height of the view's text laid out `width` wide. A copy of the
// document is measured: the view's own lays itself out a part at a time.
int textHeight(const QTextEdit& view, int width)
{
    QTextDocument copy;
    copy.setDefaultFont(view.font());
    copy.setDocumentMargin(view.document()->documentMargin());
    copy.setDefaultTextOption(view.document()->defaultTextOption());
    copy.setPlainText(view.toPlainText());
    copy.setTextWidth(width);
    return static_cast<int>(std::ceil(copy.size().height()));
}

// The error's text in a read-only text view rather than a label: an error
// often carries a path or a server address with no space in it, which a
// label can break only at spaces and cuts off at its edge. The view breaks
// such a word anywhere, scrolls when the text is taller than `room`, and lets
// the user select the text and copy it exactly as it is.
QTextEdit* errorDetails(const QString& text, int width, int room)
{
    auto* view = new QTextEdit;
    view->setObjectName("errorText");
    view->setAccessibleName(translated("error.details"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->document()->setDocumentMargin(0);
    view->setPlainText(text);

    // As tall as the text needs, at least the 50 the page always gave it.
    // The style sheet sets the font, so the text is measured once it applies.
    view->ensurePolished();
    view->resize(width, std::clamp(textHeight(*view, width), 50, std::max(50, room)));
    return view;
}

}  // namespace

ErrorPage::ErrorPage(const std::string& title, const std::optional<global::Error>& err, QToolBar* bar,
                     int windowHeight)
{
    setObjectName("errorPage");

    auto* area = new QWidget;
    area->setObjectName("errorArea");
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QLabel* header = richText(i18n::T("error.header"));
    header->setObjectName("errorHeader");
    header->setWordWrap(true);
    place(header, area, 90, 40, 200, 50);
    centreTextOn(header, kWindowCentre);
    QLabel* titleLabel = wrappedLabel(QString::fromStdString(title), Qt::AlignCenter, true);
    titleLabel->setObjectName("errorTitle");
    titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    place(titleLabel, area, 20, 90, 260, 50);
    // A network failure's text starts with a line in the interface language.
    const QString details = err ? QString::fromStdString(ErrorText(*err)) : QString();
    if (err) {
        // The text may reach down to a margin above the window's bottom edge.
        const int below = windowHeight - bar->sizeHint().height() - myTheme{}.Size("padding");
        QTextEdit* text = errorDetails(details, 260, below - 150 - 20);
        place(text, area, 20, 150, text->width(), text->height());
    }
    stackInto(this, {bar, area});

    // The page takes the focus when it shows; a screen reader then reads the
    // error's title, and its text as the description.
    setAccessibleName(QString::fromStdString(title));
    if (err) {
        setAccessibleDescription(details);
    }
    // The text view would take the focus and show a caret as if it were an
    // entry; Tab still reaches it for selecting with the keyboard.
    keepInitialFocusOff(this);
}

void Service::errorPage(bool leavingMainPage, const std::string& title, const std::optional<Error>& err,
                        std::function<void()> action, Window* window, std::function<void()> back)
{
    if (leavingMainPage) {
        leaveMainPage();
    }
    // The copy action copies the title with the details after it.
    std::string copied = title;
    if (err) {
        copied += " " + ErrorText(*err);
    }
    QToolBar* bar = goErrToolBar(copied, std::move(action), window, std::move(back));
    window->SetContent(new ErrorPage(title, err, bar, window->height()));
}

void Service::simpleErrorDialog(const std::string& title, const std::string& message, std::function<void()> action,
                                Window* window)
{
    auto* content = new QWidget;
    content->setObjectName("errorDialogContent");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(myTheme{}.Size("padding"));
    QLabel* label = wrappedLabel(QString::fromStdString(message), Qt::AlignCenter, false);
    label->setObjectName("errorDialogMessage");
    layout->addWidget(label);

    MyCustomDialog(QString::fromStdString(title), translated("dialog.ok"), std::move(action), content, window);
}

}  // namespace app
