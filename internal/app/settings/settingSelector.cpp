#include "app/settings/settingSelector.h"

#include <QAbstractItemView>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QWheelEvent>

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

void SettingSelector::startFromInUse()
{
    if (currentIndex() < 0 && inUseRow() >= 0) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(inUseRow());
    }
}

void SettingSelector::keyPressEvent(QKeyEvent* event)
{
    // Qt would step from nothing, so Down would pick the first option
    // rather than the one after the option in use.
    startFromInUse();
    QComboBox::keyPressEvent(event);
}

void SettingSelector::wheelEvent(QWheelEvent* event)
{
    startFromInUse();
    QComboBox::wheelEvent(event);
}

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
