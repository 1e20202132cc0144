#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/shell/icons.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"

namespace app {

QWidget* Service::alertPage()
{
    auto* area = new QWidget;
    area->setObjectName("alertPage");

    auto* form = new QWidget;
    form->setObjectName("alertForm");
    auto* layout = new QFormLayout(form);
    // The style's wide margins would leave the wrapped text too little height.
    const int p = myTheme{}.Size("padding");
    layout->setContentsMargins(p, p, p, p);
    QLabel* attention = wrappedLabel(translated("dubalert.attention"), Qt::AlignCenter, true);
    attention->setObjectName("alertAttention");
    layout->addRow(QString(), attention);
    QLabel* launched = wrappedLabel(translated("dubalert.dublicate"), Qt::AlignCenter, true);
    launched->setObjectName("alertText");
    layout->addRow(QString(), launched);

    auto* close = new QPushButton(ThemeIcon("cancel", Qt::white), translated("dubalert.close"));
    close->setObjectName("alertClose");
    SetImportance(close, Importance::Danger);
    QObject::connect(close, &QPushButton::clicked, area, [this] { quit(0); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    row->addStretch();
    layout->addRow(QString(), row);

    place(form, area, 0, 0, 250, 100);
    return area;
}

}  // namespace app
