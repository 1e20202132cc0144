/*
 * Builds the page with two bold, centred texts and one close button. The page only emits
 * closeClicked; Service::alertPage turns that signal into quitting the program.
 */
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/shell/alertPage.h"
#include "app/shell/icons.h"
#include "app/core/service.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"

namespace app {

AlertPage::AlertPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("alertPage");

    auto* form = new QWidget;
    form->setObjectName("alertForm");
    auto* layout = new QFormLayout(form);
    // The style's wide margins would leave the wrapped text too little height.
    const int p = myTheme{}.Size("padding");
    // The form below is placed at 250 by 100, so margins come out of the text's space: the layout
    // keeps 250 - 2p by 100 - 2p.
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
    connect(close, &QPushButton::clicked, this, &AlertPage::closeClicked);
    // The notice has nothing to answer: Escape closes it as Close does.
    escapeClicks(this, close);
    // The stretches on both sides keep the button centred.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    row->addStretch();
    layout->addRow(QString(), row);

    place(form, this, 0, 0, 250, 100);
}

QWidget* Service::alertPage()
{
    auto* page = new AlertPage;
    // With the page as context, the connection ends when the page is deleted. The handler uses
    // this Service, which must therefore outlive the page.
    QObject::connect(page, &AlertPage::closeClicked, page, [this] { quit(0); });
    return page;
}

}  // namespace app
