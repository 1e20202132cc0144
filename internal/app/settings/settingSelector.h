#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace app {

// The settings pages' drop-down. It starts with no option chosen, so picking
// any option, the one in use too, is a choice; its placeholder names the
// option in use and is drawn as ordinary text, not in the grey of a hint.
// That option is bold in the list, and the list opens on it; the arrow keys
// and the wheel on the closed drop-down step from it too.
class SettingSelector : public QComboBox {
public:
    SettingSelector(const QStringList& options, const QString& inUse, QWidget* parent = nullptr);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int inUseRow() const;
    // With nothing chosen yet, makes the option in use the current one,
    // quietly: it is no choice of the user's.
    void startFromInUse();
};

}  // namespace app
