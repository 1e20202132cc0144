#pragma once

#include <QWidget>

namespace app {

class LoginNotice;

// The program's top-level window. Its whole area shows one page, the
// content; pop-ups are further children drawn over it (see PopUp).
class Window : public QWidget {
public:
    explicit Window(const QString& title);

    // Shows `page` in place of the current one. The pop-ups shown over the
    // old page are hidden with it; the old page is deleted once control
    // returns to the event loop, so a button of the old page may replace the
    // content from its own click handler.
    void SetContent(QWidget* page);
    QWidget* Content() const { return content_; }

    // Fixes the window's size; the user cannot change it.
    void SetFixedSize(QSize size) { setFixedSize(size); }

    // Closing the master window ends the application, whatever other
    // windows are open.
    void SetMaster() { master_ = true; }

    // Whether a pop-up is shown over the page. The pop-ups are the window's
    // modal stack: children drawn above the page, the newest on top, each
    // counted from its Show until it is hidden or deleted. Nobody keeps this
    // beside them. GUI thread.
    bool popupIsActive() const;

    // Tells the user about login windows opened while the window is not in
    // front; made at the first use.
    LoginNotice& Notice();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Return or Enter presses the page's focused button, as Space does.
    // Pop-ups take their keys themselves (see PopUp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hides the pop-ups shown over `page`.
    void hidePopUpsOf(const QWidget* page);

    QWidget* content_ = nullptr;
    bool master_ = false;
    LoginNotice* notice_ = nullptr;  // a child of the window
};

}  // namespace app
