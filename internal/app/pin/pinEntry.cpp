#include "app/pin/pinEntry.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>

#include "app/shell/icons.h"
#include "app/shell/theme.h"

namespace app {

PinLineEdit::PinLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);

    reveal_ = addAction(myTheme().Icon("visibility"), QLineEdit::TrailingPosition);
    reveal_->setObjectName("reveal");
    connect(reveal_, &QAction::triggered, this, [this] { toggleReveal(); });

    indicator_ = addAction(ThemeIcon("error", myTheme().Color("error", Variant::Light)), QLineEdit::TrailingPosition);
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
    indicator_->setToolTip(error_);
    indicator_->setVisible(show);
    setToolTip(show ? error_ : QString());
}

void PinLineEdit::toggleReveal()
{
    const bool reveal = !revealed();
    setEchoMode(reveal ? QLineEdit::Normal : QLineEdit::Password);
    reveal_->setIcon(myTheme().Icon(reveal ? "visibility_off" : "visibility"));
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

namespace {

class FocusKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first showing: a window restored later keeps the focus
        // where the user left it.
        if (event->type() == QEvent::Show) {
            static_cast<QWidget*>(watched)->setFocus(Qt::OtherFocusReason);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void keepInitialFocusOff(QWidget* page)
{
    page->setFocusPolicy(Qt::ClickFocus);
    page->installEventFilter(new FocusKeeper(page));
}

}  // namespace app
