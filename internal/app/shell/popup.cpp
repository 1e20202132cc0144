#include "app/shell/popup.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/shell/theme.h"
#include "app/shell/window.h"

namespace app {

namespace {

int padding() { return myTheme{}.Size("padding"); }

}  // namespace

PopUp::PopUp(QWidget* content, Window* window) : QWidget(window), panel_(new QWidget(this)), content_(content)
{
    setObjectName("popUp");
    panel_->setObjectName("popUpPanel");
    panel_->setAutoFillBackground(true);
    QPalette p = panel_->palette();
    p.setColor(QPalette::Window, myTheme{}.Color("overlayBackground"));
    panel_->setPalette(p);
    content_->setParent(panel_);
    // Clicks on the dimmed area end here instead of reaching the page.
    setAttribute(Qt::WA_NoMousePropagation);
    window->installEventFilter(this);
    hide();
}

void PopUp::Show()
{
    // A pop-up shown again while up keeps what it noted the first time.
    QWidget* before = window()->focusWidget();
    if (!isVisible() && before && before != this && !isAncestorOf(before)) {
        focusBefore_ = before;
    }
    if (auto* master = dynamic_cast<Window*>(parentWidget())) {
        page_ = master->Content();
    }
    setGeometry(parentWidget()->rect());
    layoutPanel();
    raise();
    show();
    // Keys go where the focus is: take it away from the page below.
    const auto candidates = focusables();
    if (candidates.isEmpty() || deliberate_) {
        setFocus(Qt::PopupFocusReason);
    } else {
        candidates.first()->setFocus(Qt::PopupFocusReason);
    }
}

void PopUp::Hide()
{
    // Before hiding: Qt would move the focus of a hidden widget on to the
    // next one in the window, not back to where it came from.
    QWidget* now = window()->focusWidget();
    if (now == this || isAncestorOf(now)) {
        giveFocusBack();
    }
    focusBefore_ = nullptr;
    hide();
}

void PopUp::giveFocusBack()
{
    // The widget may have gone with its page or been hidden meanwhile; Qt then
    // moves the focus on to the next control of the window (see
    // focusNextPrevChild), never to nothing.
    if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled()) {
        focusBefore_->setFocus(Qt::PopupFocusReason);
    }
}

void PopUp::Resize(QSize inner)
{
    inner_ = inner;
    layoutPanel();
}

QSize PopUp::InnerSize() const { return content_->size(); }

QSize PopUp::MinSize() const
{
    QSize min = content_->minimumSizeHint();
    if (!min.isValid()) {
        min = content_->sizeHint().expandedTo(QSize(0, 0));
    }
    return min + QSize(2 * padding(), 2 * padding());
}

QSize PopUp::naturalInner(QSize room) const
{
    QSize hint = content_->sizeHint().expandedTo(content_->minimumSizeHint()).expandedTo(QSize(0, 0));
    const int width = std::min(hint.width(), room.width());
    int height = hint.height();
    // Wrapped text needs more lines when the room makes it narrower.
    if (content_->hasHeightForWidth()) {
        height = std::max(height, content_->heightForWidth(width));
    }
    return QSize(width, std::min(height, room.height()));
}

void PopUp::Refresh()
{
    layoutPanel();
    update();
}

void PopUp::DeleteWith(QObject* owner) { connect(owner, &QObject::destroyed, this, &QObject::deleteLater); }

void PopUp::layoutPanel()
{
    const int pad = padding();
    const QSize area = parentWidget()->size();
    const QSize room = area - QSize(2 * pad, 2 * pad);
    // A set size never cuts the content off: it grows to the content's
    // smallest size, as far as the window has room.
    const QSize chosen = inner_.isEmpty() ? naturalInner(room) : inner_.expandedTo(content_->minimumSizeHint());
    const QSize inner = chosen.boundedTo(room);
    const QSize outer = inner + QSize(2 * pad, 2 * pad);
    panel_->setGeometry((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2, outer.width(),
                        outer.height());
    content_->setGeometry(pad, pad, inner.width(), inner.height());
}

QList<QWidget*> PopUp::focusables() const
{
    QList<QWidget*> result;
    for (QWidget* w : panel_->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(panel_)) {
            result.append(w);
        }
    }
    return result;
}

void PopUp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), myTheme{}.Color("shadow"));
}

bool PopUp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

bool PopUp::focusNextPrevChild(bool next)
{
    // Qt asks here, too, when it hides the pop-up with the focus inside; the
    // focus must then leave it.
    if (!isVisible()) {
        return QWidget::focusNextPrevChild(next);
    }
    // Tab cycles through the pop-up's own widgets and never reaches the page.
    const auto candidates = focusables();
    if (candidates.isEmpty()) {
        return true;
    }
    qsizetype at = candidates.indexOf(window()->focusWidget());
    at = at < 0 ? 0 : (at + (next ? 1 : candidates.size() - 1)) % candidates.size();
    candidates[at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void PopUp::mousePressEvent(QMouseEvent* event) { event->accept(); }
void PopUp::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void PopUp::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void PopUp::wheelEvent(QWheelEvent* event) { event->accept(); }
void PopUp::keyPressEvent(QKeyEvent* event)
{
    // Keys that no control of the pop-up took end here, away from the page.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QAbstractButton* button = enterButton()) {
            button->click();
        }
        break;
    case Qt::Key_Escape:
        if (escape_ && escape_->isEnabled()) {
            escape_->click();
        }
        break;
    // The pop-up holds the focus itself only until the user moves it: the
    // arrows then do what Tab and Shift+Tab do.
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (hasFocus()) {
            focusNextPrevChild(false);
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (hasFocus()) {
            focusNextPrevChild(true);
        }
        break;
    default:
        break;
    }
    event->accept();
}

QAbstractButton* PopUp::enterButton() const
{
    auto* focused = qobject_cast<QAbstractButton*>(window()->focusWidget());
    if (focused && isAncestorOf(focused) && focused->isEnabled()) {
        return focused;
    }
    if (deliberate_) {
        return nullptr;
    }
    for (QPushButton* button : panel_->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isEnabled() && button->isVisibleTo(panel_)) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace app
