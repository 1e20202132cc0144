#include "app/settings/settingsPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "global/setImage.h"

namespace app {

void addCentredRow(QVBoxLayout* layout, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(widget);
    row->addWidget(spacer());
    layout->addLayout(row);
}

SettingsPage newSettingsPage(const SettingsPageSpec& spec)
{
    auto* page = new QWidget;
    page->setObjectName(spec.name + "Page");
    const int pad = myTheme{}.Size("padding");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(pad);

    QLabel* description = wrappedLabel(translated(spec.description), Qt::AlignCenter, false);
    description->setObjectName(spec.name + "Description");
    layout->addWidget(description);
    layout->addStretch();

    auto* selector = new QComboBox;
    selector->setObjectName(spec.name + "Select");
    selector->setAccessibleName(translated(spec.selectorName));
    selector->addItems(spec.options);
    selector->setPlaceholderText(spec.placeholder);
    selector->setCurrentIndex(-1);
    addCentredRow(layout, selector);

    QWidget* picture = global::NewImage(spec.image, spec.resource);
    picture->setMinimumSize(200, 200);
    picture->resize(200, 200);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    return {page, layout, selector};
}

}  // namespace app
