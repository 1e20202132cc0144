#include "app/settings/settingSelector.h"

#include <QAbstractItemView>
#include <QFont>
#include <QPalette>

namespace app {

SettingSelector::SettingSelector(const QStringList& options, const QString& inUse, QWidget* parent)
    : QComboBox(parent)
{
    addItems(options);
    setPlaceholderText(inUse);
    setCurrentIndex(-1);

    // The placeholder is the setting's value, not a hint to type something.
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::PlaceholderText, p.color(group, QPalette::Text));
    }
    setPalette(p);

    if (const int row = inUseRow(); row >= 0) {
        QFont bold = font();
        bold.setBold(true);
        setItemData(row, bold, Qt::FontRole);
    }
}

int SettingSelector::inUseRow() const { return findText(placeholderText()); }

void SettingSelector::showPopup()
{
    QComboBox::showPopup();
    // With no option chosen the list would open with nothing marked; the
    // keyboard then starts from the option in use.
    if (const int row = inUseRow(); row >= 0) {
        view()->setCurrentIndex(model()->index(row, modelColumn()));
    }
}

}  // namespace app
