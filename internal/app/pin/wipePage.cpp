/*
 * Builds the page shown once the ticket file has been wiped: heading, warning, picture and button
 * in one column. A click only emits newAppClicked, which the service answers with a fresh set-PIN
 * page.
 */
#include "app/pin/wipePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "global/setImage.h"
#include "i18n/i18n.h"

namespace app {

WipePage::WipePage(QWidget* parent) : QWidget(parent)
{
    setObjectName("wipePage");
    // The layout belongs to the page, so widgets added to it become the page's children and are
    // deleted with it.
    auto* box = new QVBoxLayout(this);
    const int pad = myTheme{}.Size("padding");
    box->setContentsMargins(pad, pad, pad, pad);
    box->setSpacing(pad);

    QLabel* heading = richText(i18n::T("pinpage.attention"));
    heading->setObjectName("wipeHeading");
    box->addWidget(heading, 0, Qt::AlignHCenter);

    QLabel* text = wrappedLabel(translated("pinpage.warning_2"), Qt::AlignCenter, false);
    text->setObjectName("wipeText");
    box->addWidget(text);

    QWidget* shred = global::NewImage("shred.png", "shred");
    shred->setObjectName("wipeImage");
    // The layout sets the final geometry, so this minimum, not the resize, stops the picture
    // shrinking below 220 x 220.
    shred->setMinimumSize(220, 220);
    shred->resize(220, 220);
    box->addWidget(shred, 0, Qt::AlignHCenter);

    auto* again = new QPushButton(translated("pinpage.new_app"));
    again->setObjectName("wipeNewApp");
    SetImportance(again, Importance::High);
    connect(again, &QPushButton::clicked, this, &WipePage::newAppClicked);
    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(again);
    row->addWidget(spacer());
    box->addLayout(row);
    box->addStretch();
}

}  // namespace app
