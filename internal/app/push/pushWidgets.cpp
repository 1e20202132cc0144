#include "app/push/pushWidgets.h"

#include <QAccessible>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <tuple>

#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {

namespace {

constexpr std::size_t kServerRow = 1;
constexpr std::size_t kDescriptionRow = 2;
// Both texts come from the server: each gets two lines at most.
constexpr int kServerTextLines = 2;
constexpr int kBarWidth = 2;
constexpr int kBarGap = 4;

// Shows as much of `text` as `label` holds in `lines` lines at its width,
// cut short with "…". The whole text stays in the tooltip.
void limitLines(QLabel* label, const QString& text, int lines)
{
    const int width = label->width();
    label->setText(QStringList(lines, QStringLiteral("X")).join('\n'));
    const int room = label->heightForWidth(width);
    const auto fits = [&](const QString& t) {
        label->setText(t);
        return label->heightForWidth(width) <= room;
    };
    if (fits(text)) {
        return;
    }
    const QString ellipsis = QStringLiteral("\u2026");
    qsizetype shown = 0;  // the longest start known to fit with the ellipsis
    qsizetype tooLong = text.size();
    while (shown + 1 < tooLong) {
        const qsizetype mid = (shown + tooLong) / 2;
        (fits(text.left(mid) + ellipsis) ? shown : tooLong) = mid;
    }
    if (shown > 0 && text[shown - 1].isHighSurrogate()) {
        --shown;
    }
    label->setText(text.left(shown) + ellipsis);
    label->setToolTip(text);
}

// The server's own words are set off by a bar at their left, so a text made
// to look like one of the rows around it still reads as the server's.
QWidget* quoteBar(QWidget* row)
{
    auto* bar = new QWidget(row);
    bar->setObjectName("authQuoteBar");
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, myTheme{}.Color("primary"));
    bar->setPalette(p);
    return bar;
}

}  // namespace

QWidget* detailsBlock(const Service::RequestDetails& rows)
{
    static const char* const names[] = {"authFor", "authServer", "authMetadata", "authDate", "authTime"};
    static_assert(std::size(names) == std::tuple_size_v<Service::RequestDetails>);
    auto* block = new QWidget;
    block->setObjectName("authDetails");
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(myTheme{}.Size("padding"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget;
        QLabel* label = wrappedLabel(QString::fromStdString(rows[i]), Qt::AlignLeading | Qt::AlignVCenter, false);
        label->setObjectName(names[i]);
        // The server's description is shown as it came, never as markup.
        label->setTextFormat(Qt::PlainText);
        QWidget* bar = i == kDescriptionRow ? quoteBar(row) : nullptr;
        const int indent = bar ? kBarWidth + kBarGap : 0;
        place(label, row, 20 + indent, 0, 180 - indent, 20);
        if (i == kServerRow || i == kDescriptionRow) {
            limitLines(label, label->text(), kServerTextLines);
        }
        fitText(label);
        if (bar) {
            bar->setGeometry(20, 0, kBarWidth, label->height());
        }
        row->setFixedHeight(std::max(20, label->height()));
        stack->addWidget(row);
    }
    stack->addStretch();
    return block;
}

QString detailsText(const Service::RequestDetails& rows)
{
    QStringList lines;
    for (const auto& row : rows) {
        lines << QString::fromStdString(row);
    }
    return lines.join('\n');
}

void describe(QWidget* popup, const QString& heading, const QString& description)
{
    popup->setAccessibleName(heading);
    popup->setAccessibleDescription(description);
}

void announce(QWidget* popup)
{
    QAccessibleEvent shown(popup, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace app
