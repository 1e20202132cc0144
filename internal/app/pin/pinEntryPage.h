#pragma once

#include <QWidget>
#include <string>

#include "app/core/pinRules.h"

class QLabel;
class QPushButton;

namespace app {

class ValidPasswordEntry;
class Window;

// The PIN entry page of one mode: the heading, the error label (the lockout
// message), the entry, OK and the warning button shown after the ninth
// failure. It owns them and the lockout countdown (a child of the label), and
// keeps the entry's rule: OK is enabled only for a text the rule accepts.
// Pressing OK, or Enter in the entry outside a lockout, comes out as
// `checkRequested`; the service checks the PIN (validatePassword).
class PinEntryPage : public QWidget {
    Q_OBJECT
public:
    // `data` is the stored text of data.cfg that a check decrypts.
    PinEntryPage(PinPageState state, std::string data, Window* window, QWidget* parent = nullptr);

    ValidPasswordEntry* Entry() const { return entry_; }
    QPushButton* Ok() const { return ok_; }
    QPushButton* WarningOk() const { return warning_; }
    QLabel* ErrorLabel() const { return errorLabel_; }

signals:
    void checkRequested(ValidPasswordEntry* entry);

private:
    // After the ninth failure the entry stays away until the user has read
    // the last warning and pressed its OK.
    void warningRead();

    QLabel* errorLabel_;
    ValidPasswordEntry* entry_;
    QPushButton* ok_;
    QPushButton* warning_;
};

}  // namespace app
