#include "app/push/pushWidgets.h"

#include <QAccessible>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {

QWidget* detailsBlock(const Service::RequestDetails& rows)
{
    static const char* const names[] = {"authFor", "authMetadata", "authDate", "authTime"};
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
        place(label, row, 20, 0, 180, 20);
        fitText(label);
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
