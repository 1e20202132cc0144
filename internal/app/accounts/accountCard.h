#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "global/error.h"

class QLabel;
class QToolButton;

namespace app {

class TimeBar;

// The round status mark of a push account: a filled circle without outline.
class StatusDot : public QWidget {
public:
    explicit StatusDot(QWidget* parent = nullptr);
    void SetColour(const QColor& colour);
    QColor Colour() const { return colour_; }
    // The state in words: the tooltip and the description screen readers
    // give. Set only when it differs, so the list's refresh every second
    // does not restart a tooltip the user is reading.
    void SetStatusText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// One row of the account list: the code as title, the issuer as subtitle
// and the content objects below them. The list keeps a card while its row
// stays in sight and refills it in place every second, so a focused button
// keeps its focus and nothing flickers; a card that scrolls out of sight is
// reused for another row.
class AccountCard : public QWidget {
public:
    // Height of a card; the list adds a gap between cards.
    static constexpr int kHeight = 110;
    // The origin of the content objects inside the card. Objects above the
    // content (negative y) reach up into the title and subtitle band.
    static constexpr int kContentX = 8;
    static constexpr int kContentY = 70;
    // The time bar of a TOTP card: this high, its lower edge this far above
    // the card's, below every other object.
    static constexpr int kTimeBarHeight = 3;
    static constexpr int kTimeBarBottom = 3;

    explicit AccountCard(QWidget* parent = nullptr);

    // The ticket position the card shows; -1 before it is first filled.
    std::int64_t Position() const { return position_; }
    void SetPosition(std::int64_t position) { position_ = position; }

    // Shows exactly the content objects in `shown` and hides the others.
    void ShowOnly(const QList<QWidget*>& shown);
    // The card's buttons that take the keyboard focus now, in the order
    // Tab visits them.
    QList<QWidget*> Focusable() const;
    // Every button in Tab order, shown or not: the order they are drawn in,
    // top to bottom and left to right.
    QList<QWidget*> Buttons() const;

    // Puts a content object at (x, y) of the content area.
    void PlaceContent(QWidget* object, int x, int y, int width, int height);
    // The account text, shown in at least the given box and grown up to the
    // buttons' column; longer texts end in an ellipsis.
    void SetAccount(const QString& account);
    // The title and the subtitle; a subtitle too long for the card ends in
    // an ellipsis.
    void SetTitles(const QString& titleText, const QString& subtitleText);

    QLabel* title;
    QLabel* subtitle;
    StatusDot* dot;
    QToolButton* errorButton;
    QToolButton* nextButton;
    QToolButton* copyButton;
    QToolButton* deleteButton;
    QLabel* accountLabel;
    TimeBar* timeBar;

    // What the card was last filled with: the copy button copies this code,
    // the error button shows this error.
    std::string code;
    std::string kind;
    std::optional<global::Error> error;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The time bar spans the content width, which follows the card's.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int64_t position_ = -1;
    QString account_;
    QString subtitle_;
};

}  // namespace app
