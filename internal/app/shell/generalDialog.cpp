#include "app/shell/generalDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"

namespace app {

namespace {

enum Part { kIcon = 0, kBackground = 1, kContent = 2, kButtons = 3, kTitle = 4 };

// Moves a part to exactly `rect`. A widget is placed directly, since Qt's item
// placement adjusts the rectangle (it pulls the icon's square, which reaches
// past the edge, back inside).
void put(QLayoutItem* item, const QRect& rect)
{
    if (QWidget* w = item->widget()) {
        w->setGeometry(rect);
    } else {
        item->setGeometry(rect);
    }
}


}  // namespace

// --- themedBackground -------------------------------------------------------

themedBackground::themedBackground() : fill_(myTheme{}.Color("overlayBackground", Variant::Light))
{
    setObjectName("dialogBackground");
}

void themedBackground::Refresh()
{
    const Color c = ToNRGBA(myTheme{}.Color("overlayBackground", Variant::Light));
    fill_ = QColor(c.R, c.G, c.B, 230);
}

void themedBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
}

// --- dialogLayout -----------------------------------------------------------

dialogLayout::~dialogLayout()
{
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void dialogLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* dialogLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* dialogLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int dialogLayout::heightAroundContent(bool natural) const
{
    const int buttons = natural ? items_[kButtons]->sizeHint().height() : items_[kButtons]->minimumSize().height();
    const int title = items_[kTitle]->minimumSize().height();
    return buttons + title + myTheme{}.Size("padding") + 2 * kPadHeight;
}

QSize dialogLayout::size(bool natural) const
{
    if (items_.size() <= kTitle) {
        return QSize(0, 0);
    }
    auto of = [natural](QLayoutItem* item) { return natural ? item->sizeHint() : item->minimumSize(); };
    const QSize content = of(items_[kContent]);
    const int width = std::max({content.width(), of(items_[kButtons]).width(), of(items_[kTitle]).width()}) + kPadWidth;
    return QSize(width, content.height() + heightAroundContent(natural));
}

bool dialogLayout::hasHeightForWidth() const
{
    return items_.size() > kTitle && items_[kContent]->hasHeightForWidth();
}

int dialogLayout::heightForWidth(int width) const
{
    const int content = std::max(items_[kContent]->minimumSize().height(),
                                 items_[kContent]->heightForWidth(width - kPadWidth));
    return content + heightAroundContent(false);
}

void dialogLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (items_.size() <= kTitle) {
        return;
    }
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const int p = myTheme{}.Size("padding");
    const QSize title = items_[kTitle]->minimumSize();
    const int L = title.height();

    put(items_[kBackground], QRect(x, y, w, h));

    // A square in the top-right corner reaching slightly past the edge.
    const int s = 2 * kPadHeight + 2 * L - p;
    put(items_[kIcon], QRect(x + w - s + p, y - p, s, s));

    const QSize buttons = items_[kButtons]->minimumSize();
    const int buttonsY = y + h - kPadHeight - buttons.height();
    put(items_[kButtons], QRect(x + w / 2 - buttons.width() / 2, buttonsY, buttons.width(), buttons.height()));

    const int contentY = y + L + kPadHeight;
    put(items_[kContent], QRect(x + kPadWidth / 2, contentY, w - kPadWidth, (buttonsY - p) - contentY));

    // The title keeps its natural size at the top-left corner, inside the
    // band that the content leaves free.
    put(items_[kTitle], QRect(QPoint(x, y), items_[kTitle]->sizeHint()));
}

// --- customDialog -----------------------------------------------------------

customDialog::customDialog(const QString& title, QWidget* content, Window* parent)
    : title(title), content(content), parent(parent)
{
}

void customDialog::create(QWidget* buttons)
{
    bg = new themedBackground;

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName("dialogTitle");
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int p = myTheme{}.Size("padding");
    titleLabel->setContentsMargins(p, p, p, p);
    QFont font = titleLabel->font();
    font.setBold(true);
    titleLabel->setFont(font);
    label = titleLabel;

    // The dialog has no icon; its place stays empty.
    auto* icon = new QLabel;
    icon->setObjectName("dialogIcon");

    auto* container = new QWidget;
    container->setObjectName("customDialog");
    auto* layout = new dialogLayout;
    container->setLayout(layout);
    // Adding reparents the widgets; stacking follows this order, so the
    // background must come before the parts drawn on it.
    layout->addWidget(icon);
    layout->addWidget(bg);
    layout->addWidget(content);
    layout->addWidget(buttons);
    layout->addWidget(label);
    bg->lower();

    win = new PopUp(container, parent);
    setParent(win);
    Refresh();
}

QSize customDialog::MinSize() const { return win->MinSize(); }

void customDialog::Refresh()
{
    bg->Refresh();
    win->Refresh();
}

void customDialog::Resize(QSize size)
{
    desiredSize = size;
    win->Resize(size);
    win->Refresh();
}

void customDialog::SetDismissText(const QString& text)
{
    dismiss->setText(text);
    win->Refresh();
}

void customDialog::SetOnClosed(std::function<void()> closed)
{
    callback = [closed = std::move(closed), previous = std::move(callback)](bool response) {
        closed();
        if (previous) {
            previous(response);
        }
    };
}

void customDialog::Show()
{
    if (desiredSize.width() != 0 || desiredSize.height() != 0) {
        win->Resize(desiredSize);
        win->Refresh();
    }
    win->Show();
}

void customDialog::hideWithResponse(bool response)
{
    win->Hide();
    if (callback) {
        callback(response);
    }
}

customDialog* newCustomDialog(const QString& title, const QString& dismissText, std::function<void()> action,
                              QWidget* content, Window* parent)
{
    auto* d = new customDialog(title, content, parent);
    d->dismiss = new QPushButton(dismissText);
    d->dismiss->setObjectName("dialogDismiss");
    d->dismiss->setDefault(true);  // Return closes the dialog
    QObject::connect(d->dismiss, &QPushButton::clicked, d, [d, action = std::move(action)] {
        if (action) {
            action();
        }
        d->hideWithResponse(false);
    });

    auto* row = new QWidget;
    row->setObjectName("dialogButtons");
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addStretch();
    rowLayout->addWidget(buttonPlate(d->dismiss, "dialogButtonPlate"));
    rowLayout->addStretch();

    d->create(row);
    return d;
}

}  // namespace app
