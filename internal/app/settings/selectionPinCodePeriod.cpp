// The lock period page: the user picks how long the main page stays open
// before the application locks itself. A choice takes effect at once and
// applies from the next countdown.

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
    auto* page = new SettingsPage({"period", "period.description", "period.toolbar_title", options,
                                   QString::fromStdString(choiseLabel()), "dropdownlist.png", "ddlist"});
    QObject::connect(page, &SettingsPage::chosen, page, [this](const QString& label) {
        vault_.SetPeriod(savePeriod(label.toStdString()));
        // Not reported: the period holds in memory for the next countdown
        // and reaches data.cfg with the next save that succeeds.
        (void)vault_.SaveTickets();
    });
    return page;
}

}  // namespace app
