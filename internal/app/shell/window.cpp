#include "app/shell/window.h"

#include <QCloseEvent>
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
}

void Window::SetContent(QWidget* page)
{
    if (content_ == page) {
        return;
    }
    if (content_) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = page;
    if (page) {
        layout()->addWidget(page);
        // Pop-ups are siblings of the page and must stay above it.
        page->lower();
        page->show();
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
