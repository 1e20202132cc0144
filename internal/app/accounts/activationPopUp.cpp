// The progress pop-up shown while the server activates an account.

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stop_token>

#include "app/core/service.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

PopUp* Service::activationPopUp(Window* window, std::stop_source cancel)
{
    auto* content = new QWidget;
    content->setObjectName("activationContent");
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);

    QLabel* heading = richText(i18n::T("getotp.activation"));
    heading->setObjectName("activationHeading");
    heading->setMinimumSize(100, 10);
    box->addWidget(heading);
    box->addStretch();

    // No range: the bar runs back and forth until the answer is in.
    auto* bar = new QProgressBar;
    bar->setObjectName("activationProgress");
    bar->setAccessibleName(translated("getotp.activation_progress"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(230, 15);
    box->addWidget(bar, 0, Qt::AlignHCenter);
    box->addStretch();

    auto* cancelButton = new QPushButton(myTheme{}.Icon("cancel"), translated("getotp.cancel"));
    cancelButton->setObjectName("activationCancel");
    cancelButton->setAccessibleName(translated("getotp.cancel"));
    cancelButton->setFixedSize(100, 50);
    box->addWidget(cancelButton, 0, Qt::AlignHCenter);

    auto* popup = new PopUp(content, window);
    popup->setObjectName("activationPopUp");
    popup->Resize(QSize(290, 180));
    // The request ends at once and its worker shows nothing after a cancel,
    // so the flow is over here.
    QObject::connect(cancelButton, &QPushButton::clicked, popup, [popup, cancel]() mutable {
        popup->Hide();
        popup->deleteLater();
        cancel.request_stop();
    });
    popup->Show();
    return popup;
}

}  // namespace app
