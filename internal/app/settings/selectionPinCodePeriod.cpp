// The lock period page: the user picks how long the main page stays open
// before the application locks itself. A choice takes effect at once and
// applies from the next countdown.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/lockPeriod.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "global/setImage.h"

namespace app {

QWidget* Service::selectionPINcodePeriodPage()
{
    auto* page = new QWidget;
    page->setObjectName("periodPage");
    const int pad = myTheme{}.Size("padding");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(pad);

    QLabel* description = wrappedLabel(translated("period.description"), Qt::AlignCenter, false);
    description->setObjectName("periodDescription");
    layout->addWidget(description);
    layout->addStretch();

    // No option is selected: the placeholder names the period in use.
    auto* selector = new QComboBox;
    selector->setObjectName("periodSelect");
    selector->setAccessibleName(translated("period.toolbar_title"));
    for (const auto& option : kLockPeriods) {
        selector->addItem(translated(option.key));
    }
    selector->setPlaceholderText(QString::fromStdString(choiseLabel()));
    selector->setCurrentIndex(-1);
    QObject::connect(selector, &QComboBox::textActivated, page, [this](const QString& label) {
        const std::int64_t seconds = savePeriod(label.toStdString());
        Lock();
        Data.Period = seconds;
        Unlock();
        // Not reported: the period holds in memory for the next countdown
        // and reaches data.cfg with the next save that succeeds.
        (void)SaveTickets();
    });

    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(selector);
    row->addWidget(spacer());
    layout->addLayout(row);

    QWidget* picture = global::NewImage("dropdownlist.png", "ddlist");
    picture->setMinimumSize(200, 200);
    picture->resize(200, 200);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    return page;
}

}  // namespace app
