#include <QLabel>
#include <QVBoxLayout>
#include <QToolBar>

#include "app/shell/generalDialog.h"
#include "app/shell/popup.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

void Service::errorPage(bool leavingMainPage, const std::string& title, const std::optional<Error>& err,
                        std::function<void()> action, Window* window, std::function<void()> back)
{
    if (leavingMainPage) {
        leaveMainPage();
    }

    auto* area = new QWidget;
    area->setObjectName("errorArea");
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QLabel* header = richText(i18n::T("error.header"));
    header->setObjectName("errorHeader");
    header->setWordWrap(true);
    place(header, area, 90, 40, 200, 50);
    QLabel* titleLabel = wrappedLabel(QString::fromStdString(title), Qt::AlignCenter, true);
    titleLabel->setObjectName("errorTitle");
    place(titleLabel, area, 20, 90, 260, 50);
    std::string copied = title;
    if (err) {
        QLabel* text = wrappedLabel(QString::fromStdString(err->Text()), Qt::AlignLeft | Qt::AlignVCenter, false);
        text->setObjectName("errorText");
        place(text, area, 20, 150, 260, 50);
        copied += " " + err->Text();
    }

    QToolBar* bar = goErrToolBar(copied, std::move(action), window, std::move(back));
    QWidget* page = vbox({bar, area});
    page->setObjectName("errorPage");
    window->SetContent(page);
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

    customDialog* dialog =
        newCustomDialog(QString::fromStdString(title), translated("dialog.ok"), std::move(action), content, window);
    // Shown once: it goes when it closes.
    dialog->SetOnClosed([popup = dialog->popUp()] { popup->deleteLater(); });
    dialog->Show();
}

}  // namespace app
