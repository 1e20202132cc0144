/*
 * Lays out the common settings page from a spec: description, stretch, drop-down, picture. Rows
 * added later by a derived page go below these, since the constructor has already filled the
 * layout.
 */
#include "app/settings/settingsPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/settings/settingSelector.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "global/setImage.h"

namespace app {

namespace {

void centredRow(QVBoxLayout* layout, QWidget* widget)
{
    // The spacers on both sides keep the widget centred. Adding the row to the page's layout also
    // gives the widget its parent.
    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(widget);
    row->addWidget(spacer());
    layout->addLayout(row);
}

}  // namespace

SettingsPage::SettingsPage(const SettingsPageSpec& spec, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), selector_(new SettingSelector(spec.options, spec.placeholder))
{
    setObjectName(spec.name + "Page");
    const int pad = myTheme{}.Size("padding");
    layout_->setContentsMargins(pad, pad, pad, pad);
    layout_->setSpacing(pad);

    QLabel* description = wrappedLabel(translated(spec.description), Qt::AlignCenter, false);
    description->setObjectName(spec.name + "Description");
    layout_->addWidget(description);
    // Takes up the spare height, which pushes the drop-down and picture to the bottom.
    layout_->addStretch();

    selector_->setObjectName(spec.name + "Select");
    selector_->setAccessibleName(translated(spec.selectorName));
    centredRow(layout_, selector_);
    // textActivated fires only on the user's action, even for the option already current, so
    // setting the index in code reports no choice.
    connect(selector_, &QComboBox::textActivated, this, &SettingsPage::chosen);

    QWidget* picture = global::NewImage(spec.image, spec.resource);
    picture->setMinimumSize(200, 200);
    picture->resize(200, 200);
    layout_->addWidget(picture, 0, Qt::AlignHCenter);
}

void SettingsPage::addCentredRow(QWidget* widget)
{
    centredRow(layout_, widget);
}

}  // namespace app
