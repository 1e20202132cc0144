#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

class QComboBox;
class QVBoxLayout;
class QWidget;

namespace app {

// What the lock period and language pages share: a centred description at
// the top; at the bottom a drop-down with no option chosen, its placeholder
// naming the current choice, and a 200 x 200 picture under it. The caller
// connects the drop-down and may add rows below the picture.
struct SettingsPage {
    QWidget* page;
    QVBoxLayout* layout;
    QComboBox* selector;
};

struct SettingsPageSpec {
    QString name;                  // object names: NAME+"Page", NAME+"Description", NAME+"Select"
    std::string_view description;  // translation key of the description
    std::string_view selectorName; // translation key naming the drop-down for screen readers
    QStringList options;
    QString placeholder;
    const char* image;     // embedded picture's file name
    const char* resource;  // and its resource name
};

SettingsPage newSettingsPage(const SettingsPageSpec& spec);

// A row that centres `widget` between two spacers.
void addCentredRow(QVBoxLayout* layout, QWidget* widget);

}  // namespace app
