#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <string>

#include "app/core/pinRules.h"

class QAction;
class QKeyEvent;

namespace app {

class Window;

// A masked single-line entry with a control that reveals the text, an
// indicator that shows the message of the entry's rule and, when the page
// gives it one (withMessageLine), a line under it that shows the message as
// text. The three PIN entries below add only what they do on Enter.
class PinLineEdit : public QLineEdit {
public:
    // Returns the message to show for a text; empty for none. The rule may
    // also change other widgets (an OK button), which is why it runs on
    // every change and not only on demand.
    using Rule = std::function<QString(const QString& text)>;

    explicit PinLineEdit(QWidget* parent = nullptr);

    // Sets the rule and runs it once at once, so the page starts in the
    // state that its empty entries call for.
    void setRule(Rule rule);
    // Runs the rule again on the current text (another entry's change can
    // change this entry's verdict).
    void revalidate();

    // The message of the last run of the rule.
    QString validationError() const { return error_; }
    // True while the indicator is on screen: there is a message and the user
    // has typed into the entry.
    bool indicatorShown() const;
    bool revealed() const { return echoMode() == QLineEdit::Normal; }

    // Shows the rule's message in `line` whenever the indicator is shown and
    // the entry itself is not hidden.
    void showMessagesIn(QLabel* line);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Runs after the entry's ordinary handling of Return or keypad Enter.
    virtual void enterPressed() = 0;

private:
    void updateIndicator();
    void toggleReveal();

    Rule rule_;
    QString error_;
    bool edited_ = false;
    QAction* reveal_ = nullptr;
    QAction* indicator_ = nullptr;
    QPointer<QLabel> message_;
};

// Puts `entry` above a message line of its own, for a page's form: the rule's
// message in small text of the error colour, so it can be read without
// finding the indicator's tooltip. The line keeps its room while empty, so
// nothing on the page moves when a message comes or goes. The line is named
// after the entry, with "Message" appended; name the entry first.
QWidget* withMessageLine(PinLineEdit* entry);

// The first entry of the set-PIN page: Enter hands the focus to `item`.
class PasEntry : public PinLineEdit {
public:
    using PinLineEdit::PinLineEdit;

    Window* window = nullptr;  // outlives every page
    QPointer<QWidget> item;

protected:
    void enterPressed() override;
};

// The repetition entry of the set-PIN page: Enter saves the PIN, but only
// while the page's rule says the pair is valid.
class ValidPasEntry : public PinLineEdit {
public:
    using PinLineEdit::PinLineEdit;

    bool valid = false;
    Window* window = nullptr;  // outlives every page
    // Called with the entry's text; the page binds it to savePin.
    std::function<void(const QString& text)> save;

protected:
    void enterPressed() override;
};

// The entry of the PIN entry page. Enter checks the PIN unless the text is
// invalid or a lockout is under way.
class ValidPasswordEntry : public PinLineEdit {
public:
    using PinLineEdit::PinLineEdit;

    PinPageState pinStatus = PinPageStartup;
    std::string data;  // the stored text of data.cfg that a check decrypts
    bool valid = false;
    bool blockEnter = false;
    Window* window = nullptr;  // outlives every page
    QPointer<QPushButton> btn;
    QPointer<QPushButton> warningBtn;
    QPointer<QLabel> labelPinError;
    // The page binds it to validatePassword.
    std::function<void(ValidPasswordEntry* entry)> check;

protected:
    void enterPressed() override;
};

}  // namespace app
