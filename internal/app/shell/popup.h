#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace app {

class Window;

// A modal pop-up: a child of the window that covers all of it, dims the page
// below and takes every click and key meant for it, with the content on a
// centred panel. Created hidden. It is the window's child, shown for the page
// below it: the window hides it when that page is replaced. DeleteWith ties
// its life to a page element as well.
//
// The keyboard works as in a dialog: Show puts the focus on the pop-up's
// first control, Tab stays inside, Return or Enter presses the focused
// button, else the pop-up's default button (QPushButton::setDefault), and
// Hide gives the focus back to the widget that had it before Show.
class PopUp : public QWidget {
public:
    PopUp(QWidget* content, Window* window);

    // For a pop-up that must be answered on purpose: Show leaves every
    // control unfocused (the pop-up itself holds the focus) and Return
    // presses no default button, so a key struck as it appears answers
    // nothing. Tab, Shift+Tab, an arrow key or a click moves the focus onto a
    // control; from then on the keyboard works as usual.
    void RequireDeliberateFocus() { deliberate_ = true; }
    // Escape presses `button`: for a pop-up that can be dismissed without
    // consequence, the button that dismisses it. Without one Escape does
    // nothing (a question that must be answered, a login request).
    void SetEscapeButton(QAbstractButton* button) { escape_ = button; }

    // Shows the pop-up over the page the window shows now, to which it then
    // belongs: when the window shows another page, it is hidden.
    void Show();
    void Hide();
    // The page the pop-up was shown over last; null once that page is gone.
    QWidget* Page() const { return page_; }
    bool Shown() const { return isVisible(); }

    // The size of the content area, at least the content's smallest size.
    // Until it is set, the content's natural size is used; either way as far
    // as the window has room.
    void Resize(QSize inner);
    QSize InnerSize() const;
    // The smallest panel that holds the content, padding included.
    QSize MinSize() const;
    // Lays the panel out again after the content changed.
    void Refresh();

    QWidget* Content() const { return content_; }
    QWidget* Panel() const { return panel_; }

    // Deletes the pop-up when `owner` is destroyed, for a pop-up that belongs
    // to one page.
    void DeleteWith(QObject* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutPanel();
    QSize naturalInner(QSize room) const;
    QList<QWidget*> focusables() const;
    // The button that Return presses; null for none.
    QAbstractButton* enterButton() const;
    void giveFocusBack();

    QWidget* panel_;
    QWidget* content_;
    QSize inner_;  // empty until Resize
    bool deliberate_ = false;
    QPointer<QAbstractButton> escape_;
    QPointer<QWidget> focusBefore_;  // the page's focus while shown
    QPointer<QWidget> page_;
};

}  // namespace app
