#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <string_view>

class QComboBox;
class QVBoxLayout;

namespace app {

struct SettingsPageSpec {
    QString name;                  // object names: NAME+"Page", NAME+"Description", NAME+"Select"
    std::string_view description;  // translation key of the description
    std::string_view selectorName; // translation key naming the drop-down for screen readers
    QStringList options;
    QString placeholder;
    const char* image;     // embedded picture's file name
    const char* resource;  // and its resource name
};

// What the lock period and language pages share: a centred description at
// the top; at the bottom a drop-down with no option chosen, its placeholder
// naming the current choice, and a 200 x 200 picture under it. It owns its
// widgets; the user's choice comes out as `chosen`.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(const SettingsPageSpec& spec, QWidget* parent = nullptr);

    QComboBox* Selector() const { return selector_; }

signals:
    // An option was picked in the drop-down, by its label.
    void chosen(const QString& label);

protected:
    // Adds a row below the picture that centres `widget`.
    void addCentredRow(QWidget* widget);

private:
    QVBoxLayout* layout_;
    QComboBox* selector_;
};

}  // namespace app
