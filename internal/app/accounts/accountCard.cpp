#include "app/accounts/accountCard.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "app/accounts/timeBar.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {
namespace {

constexpr int kButton = 32;
// The buttons' column starts at content x 260; texts stop short of it.
constexpr int kTextRight = AccountCard::kContentX + 256;

QLabel* cardText(const char* name, int pixelSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QToolButton* cardButton(const char* name, std::string_view icon, std::string_view textKey, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    if (!icon.empty()) {
        button->setIcon(myTheme{}.Icon(icon));
        const int side = myTheme{}.Size("iconInline");
        button->setIconSize(QSize(side, side));
    }
    button->setAccessibleName(translated(textKey));
    button->setToolTip(translated(textKey));
    return button;
}

// The text in the label's width, ending in an ellipsis when it is longer; the
// whole text is then the tooltip.
void setElided(QLabel* label, const QString& text)
{
    const QString shown = QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width());
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

}  // namespace

StatusDot::StatusDot(QWidget* parent) : QWidget(parent)
{
    setObjectName("statusDot");
    // The error button, when shown, lies over the dot and takes its clicks;
    // otherwise the mouse reaches the dot, so its tooltip shows.
}

void StatusDot::SetStatusText(const QString& text)
{
    if (toolTip() != text) {
        setToolTip(text);
        setAccessibleDescription(text);
    }
}

void StatusDot::SetColour(const QColor& colour)
{
    if (colour_ != colour) {
        colour_ = colour;
        update();
    }
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(rect());
}

AccountCard::AccountCard(QWidget* parent) : QWidget(parent)
{
    setObjectName("accountCard");
    const myTheme theme;
    title = cardText("cardTitle", theme.Size("headingText"), true, this);
    title->setGeometry(kContentX, 4, kTextRight - kContentX, 32);
    subtitle = cardText("cardSubtitle", theme.Size("subHeadingText") - 2, false, this);
    subtitle->setGeometry(kContentX, 36, kTextRight - kContentX, 22);

    // Created in drawing order, so later objects lie on top: the error
    // button over the dot, the copy button where the error button would be.
    dot = new StatusDot(this);
    PlaceContent(dot, 268, -55, 16, 16);
    errorButton = cardButton("errorButton", {}, "listotp.error", this);
    PlaceContent(errorButton, 260, -62, kButton, kButton);
    nextButton = cardButton("nextButton", "replay", "listotp.next", this);
    PlaceContent(nextButton, 260, -32, kButton, kButton);
    copyButton = cardButton("copyButton", "content_copy", "listotp.copy", this);
    PlaceContent(copyButton, 260, -62, kButton, kButton);
    deleteButton = cardButton("deleteButton", "delete", "listotp.delete", this);
    PlaceContent(deleteButton, 260, 0, kButton, kButton);
    accountLabel = cardText("accountLabel", theme.Size("text"), false, this);
    PlaceContent(accountLabel, -4, -12, 100, 20);
    timeBar = new TimeBar(this);
    dot->setAccessibleName(translated("listotp.status"));
    ShowOnly({});
}

void AccountCard::PlaceContent(QWidget* object, int x, int y, int width, int height)
{
    object->setGeometry(kContentX + x, kContentY + y, width, height);
}

void AccountCard::ShowOnly(const QList<QWidget*>& shown)
{
    for (QWidget* object : {static_cast<QWidget*>(dot), static_cast<QWidget*>(errorButton),
                            static_cast<QWidget*>(nextButton), static_cast<QWidget*>(copyButton),
                            static_cast<QWidget*>(deleteButton), static_cast<QWidget*>(accountLabel),
                            static_cast<QWidget*>(timeBar)}) {
        // setVisible with the same value changes nothing, so a refresh that
        // keeps the kind leaves the focus where it is.
        object->setVisible(shown.contains(object));
    }
}

QList<QWidget*> AccountCard::Buttons() const
{
    // Tab follows the drawing: top to bottom, then left to right. Taken from
    // the positions, so moving a button moves its Tab stop along. The error
    // and copy buttons share a place but never show together.
    QList<QWidget*> buttons{errorButton, copyButton, nextButton, deleteButton};
    std::ranges::stable_sort(buttons, [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return buttons;
}

QList<QWidget*> AccountCard::Focusable() const
{
    QList<QWidget*> result;
    for (QWidget* button : Buttons()) {
        if (button->isVisibleTo(this) && button->isEnabled()) {
            result.append(button);
        }
    }
    return result;
}

void AccountCard::SetAccount(const QString& account)
{
    if (account == account_) {
        return;
    }
    account_ = account;
    const QFontMetrics metrics(accountLabel->font());
    const int room = kTextRight - accountLabel->x();
    accountLabel->resize(std::clamp(metrics.horizontalAdvance(account) + 2, 100, room), accountLabel->height());
    setElided(accountLabel, account);
}

void AccountCard::SetTitles(const QString& titleText, const QString& subtitleText)
{
    // QLabel::setText with the same text does nothing, so an unchanged code
    // is not even repainted.
    title->setText(titleText);
    if (subtitleText != subtitle_) {
        subtitle_ = subtitleText;
        setElided(subtitle, subtitleText);
    }
}

void AccountCard::resizeEvent(QResizeEvent*)
{
    timeBar->setGeometry(kContentX, height() - kTimeBarBottom - kTimeBarHeight, std::max(width() - 2 * kContentX, 0),
                         kTimeBarHeight);
}

void AccountCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const myTheme theme;
    painter.setPen(theme.Color("separator"));
    painter.setBrush(theme.Color("background"));
    const int radius = theme.Size("inputRadius");
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace app
