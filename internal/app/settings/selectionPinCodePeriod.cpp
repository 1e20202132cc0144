// The lock period page: the user picks how long the main page stays open
// before the application locks itself. A choice takes effect at once and
// applies from the next countdown.

#include <QComboBox>

#include "app/core/lockPeriod.h"
#include "app/core/service.h"
#include "app/settings/settingsPage.h"
#include "app/shell/widgets.h"

namespace app {

QWidget* Service::selectionPINcodePeriodPage()
{
    QStringList options;
    for (const auto& option : kLockPeriods) {
        options << translated(option.key);
    }
    // No option is selected: the placeholder names the period in use.
    const SettingsPage page = newSettingsPage({"period", "period.description", "period.toolbar_title", options,
                                               QString::fromStdString(choiseLabel()), "dropdownlist.png", "ddlist"});
    QObject::connect(page.selector, &QComboBox::textActivated, page.page, [this](const QString& label) {
        const std::int64_t seconds = savePeriod(label.toStdString());
        vault_.SetPeriod(seconds);
        // Not reported: the period holds in memory for the next countdown
        // and reaches data.cfg with the next save that succeeds.
        (void)vault_.SaveTickets();
    });
    return page.page;
}

}  // namespace app
