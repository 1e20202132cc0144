/*
 * Builds the start page once, in the constructor: a toolbar stacked above an area whose picture,
 * heading, hint and button get fixed positions. Clicks leave as the page's two signals, so what
 * they open can change without touching the layout.
 */
#include "app/shell/noAccountsPage.h"

#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include "app/shell/widgets.h"
#include "app/shell/windowSize.h"
#include "global/setImage.h"
#include "i18n/i18n.h"

namespace app {

NoAccountsPage::NoAccountsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("startPage");

    QToolBar* bar = newToolbar("startToolbar");
    addToolbarAction(bar, "settings", "settingsButton", translated("main.settings"), [this] { emit settingsClicked(); });

    auto* area = new QWidget;
    area->setObjectName("startArea");
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QWidget* picture = global::NewImage("magnifier.png", "magnifier");
    picture->setMinimumSize(130, 130);
    place(picture, area, 95, 20, 130, 130);

    QLabel* heading = richText(i18n::T("main.no_accounts"));
    heading->setObjectName("startHeading");
    heading->setWordWrap(true);
    place(heading, area, 60, 180, 210, 50);
    // The hint's box starts 30 below this one: at the top of its box the
    // heading stays clear of the hint's first line.
    heading->setAlignment(Qt::AlignTop);
    // The heading's box spans 60 to 270, so its middle is 165, while the picture (95 + 65) and the
    // button (100 + 60) are centred on 160; the text is therefore centred on a given position, not
    // within its box.
    centreTextOn(heading, kWindowCentre);

    QLabel* hint = wrappedLabel(translated("main.add_first"), Qt::AlignCenter, false);
    hint->setObjectName("startHint");
    place(hint, area, 50, 210, 235, 50);

    auto* add = new QPushButton(translated("main.add_btn"));
    add->setObjectName("startAdd");
    SetImportance(add, Importance::High);
    connect(add, &QPushButton::clicked, this, &NoAccountsPage::addClicked);
    place(add, area, 100, 310, 120, 50);

    stackInto(this, {bar, area});
}

}  // namespace app
