#include "app/shell/window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/loginNotice.h"
#include "app/shell/popup.h"

namespace app {

Window::Window(const QString& title)
{
    setObjectName("masterWindow");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Sees the key before the button does (see eventFilter).
    QCoreApplication::instance()->installEventFilter(this);
}

void Window::SetContent(QWidget* page)
{
    if (content_ == page) {
        return;
    }
    QWidget* old = content_;
    content_ = page;
    if (page) {
        layout()->addWidget(page);
        // Pop-ups are siblings of the page and must stay above it.
        page->lower();
        page->show();
    }
    if (old) {
        // A question or notice about the old page has nothing to act on once
        // another page shows. Hidden after the new page is in, so that the
        // focus they held can move on to it.
        hidePopUpsOf(old);
        layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || content_ == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // A held key presses once.
    if (enter && button != nullptr && !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        button->hasFocus() && button->isEnabled() && content_->isAncestorOf(button)) {
        button->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Window::hidePopUpsOf(const QWidget* page)
{
    for (QObject* kid : children()) {
        auto* popup = dynamic_cast<PopUp*>(kid);
        if (popup != nullptr && popup->Page() == page) {
            popup->Hide();
        }
    }
}

bool Window::popupIsActive() const
{
    // PopUp has no meta-object of its own, so qobject_cast cannot tell it
    // from any other widget.
    const QObjectList& kids = children();
    return std::any_of(kids.begin(), kids.end(), [this](const QObject* kid) {
        const auto* popup = dynamic_cast<const PopUp*>(kid);
        return popup != nullptr && popup->isVisibleTo(this);
    });
}

LoginNotice& Window::Notice()
{
    if (notice_ == nullptr) {
        notice_ = new LoginNotice(this);
    }
    return *notice_;
}

void Window::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (master_ && event->isAccepted()) {
        QCoreApplication::quit();
    }
}

}  // namespace app
