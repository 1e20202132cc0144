// Placeholder until the account cards land: a plain list of the accounts'
// names, not refreshed.

#include <QLabel>
#include <QListWidget>

#include "app/core/service.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"

namespace app {

QWidget* Service::otpList(QLabel* label, Window*)
{
    auto* list = new QListWidget;
    list->setObjectName("accountList");
    for (const auto& item : Iter()) {
        list->addItem(QString::fromStdString(item.Value->Issuer + " (" + item.Value->Account + ")"));
    }
    stopUpdateList = [] {};
    updatePageWithList = [this, label] { updateLabel(label); };
    return list;
}

void Service::updateLabel(QLabel* label)
{
    label->setText(translated("listotp.count") + " " + QString::number(Iter().size()));
}

}  // namespace app
