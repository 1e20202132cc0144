#include "app/pin/pinEntry.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/shell/icons.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {

PinLineEdit::PinLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);

    reveal_ = addAction(myTheme().Icon("visibility"), QLineEdit::TrailingPosition);
    reveal_->setObjectName("reveal");
    // The button inside the entry takes no focus, so Tab goes from entry to
    // entry; the keyboard reaches it by this shortcut, which its tooltip names.
    reveal_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    reveal_->setShortcutContext(Qt::WidgetShortcut);
    reveal_->setText(translated("pin.show"));
    reveal_->setToolTip(translated("pin.show_tip"));
    connect(reveal_, &QAction::triggered, this, [this] { toggleReveal(); });

    indicator_ = addAction(ThemeIcon("error", myTheme().Color("error")), QLineEdit::TrailingPosition);
    indicator_->setObjectName("validation");
    indicator_->setVisible(false);

    connect(this, &QLineEdit::textEdited, this, [this] {
        edited_ = true;
        updateIndicator();
    });
    connect(this, &QLineEdit::textChanged, this, [this] { revalidate(); });
}

void PinLineEdit::setRule(Rule rule)
{
    rule_ = std::move(rule);
    revalidate();
}

void PinLineEdit::revalidate()
{
    if (!rule_) {
        return;
    }
    error_ = rule_(text());
    updateIndicator();
}

bool PinLineEdit::indicatorShown() const { return indicator_->isVisible(); }

void PinLineEdit::updateIndicator()
{
    // Like the toolkit's own entries, a rule's message waits until the user
    // has typed: a fresh page should not greet them with an error.
    const bool show = edited_ && !error_.isEmpty();
    // The indicator's text is its name for screen readers.
    indicator_->setText(error_);
    indicator_->setToolTip(error_);
    indicator_->setVisible(show);
    setToolTip(show ? error_ : QString());
    setAccessibleDescription(show ? error_ : QString());
    if (message_) {
        message_->setText(show ? error_ : QString());
        message_->setVisible(show && !isHidden());
    }
}

void PinLineEdit::showMessagesIn(QLabel* line)
{
    message_ = line;
    updateIndicator();
}

bool PinLineEdit::event(QEvent* event)
{
    // A page hides the entry during a lockout; its message goes with it.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        updateIndicator();
    }
    return QLineEdit::event(event);
}

void PinLineEdit::toggleReveal()
{
    const bool reveal = !revealed();
    setEchoMode(reveal ? QLineEdit::Normal : QLineEdit::Password);
    reveal_->setIcon(myTheme().Icon(reveal ? "visibility_off" : "visibility"));
    reveal_->setText(translated(reveal ? "pin.hide" : "pin.show"));
    reveal_->setToolTip(translated(reveal ? "pin.hide_tip" : "pin.show_tip"));
}

void PinLineEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
    }
}

void PasEntry::enterPressed()
{
    if (item) {
        item->setFocus(Qt::OtherFocusReason);
    }
}

void ValidPasEntry::enterPressed()
{
    if (valid && save) {
        save(text());
    }
}

void ValidPasswordEntry::enterPressed()
{
    if (valid && !blockEnter && check) {
        check(this);
    }
}

QWidget* withMessageLine(PinLineEdit* entry)
{
    auto* line = new QLabel;
    line->setObjectName(entry->objectName() + "Message");
    line->setTextFormat(Qt::PlainText);
    // One line: each rule's message fits it in both languages, and a wrapped
    // label would ask the form for a second line's height when its text is
    // long, moving the entry below as the message changes.
    line->setWordWrap(false);
    QFont font = line->font();
    font.setPixelSize(myTheme{}.Size("helperText"));
    line->setFont(font);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, myTheme{}.Color("error"));
    line->setPalette(palette);
    QSizePolicy policy = line->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    line->setSizePolicy(policy);
    // An empty line still needs the height of one line of text.
    line->setMinimumHeight(QFontMetrics(font).height());

    auto* field = new QWidget;
    field->setObjectName(entry->objectName() + "Field");
    auto* stack = new QVBoxLayout(field);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(entry);
    stack->addWidget(line);
    entry->showMessagesIn(line);
    return field;
}

}  // namespace app
