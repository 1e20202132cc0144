/*
 * Small builders and helpers from which pages are put together. The builders return new widgets,
 * most of them without a parent, so the caller must put them into a layout or under a parent that
 * will own them. Colours and sizes come from myTheme and the application's style sheet. Two ways
 * of arranging a page are served: stacks made by layouts, and fixed boxes, where place comes first
 * and fitText or centreTextOn then adjusts the label to its text.
 */
#include "app/shell/widgets.h"

#include <QHBoxLayout>

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/theme.h"
#include "i18n/i18n.h"

namespace app {

void SetImportance(QAbstractButton* button, Importance importance)
{
    const char* value = importance == Importance::High     ? "high"
                        : importance == Importance::Danger ? "danger"
                                                           : "medium";
    // QAbstractButton declares no such property, so Qt stores it as a dynamic one, which the style
    // sheet's attribute selectors can match.
    button->setProperty("importance", value);
    // A property selector of the style sheet is read when the widget is
    // polished; polish again for a button that is already styled.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

// Only the start of the text is examined, and the space belongs to the marker: "## Title" becomes
// a bold "Title" of 18 pixels, while "##Title" is shown unchanged as a plain label. The view need
// not end in a null character, so its length is passed along with the data.
QLabel* richText(std::string_view markdown, QWidget* parent)
{
    struct Level {
        std::string_view marker;
        std::string_view size;
    };
    // Longest marker first: "### " also starts with "#".
    constexpr Level levels[] = {{"### ", "text"}, {"## ", "subHeadingText"}, {"# ", "headingText"}};
    for (const auto& level : levels) {
        if (markdown.starts_with(level.marker)) {
            markdown.remove_prefix(level.marker.size());
            auto* label = new QLabel(QString::fromUtf8(markdown.data(), markdown.size()), parent);
            label->setTextFormat(Qt::PlainText);
            QFont font = label->font();
            font.setPixelSize(myTheme{}.Size(level.size));
            font.setBold(true);
            label->setFont(font);
            return label;
        }
    }
    auto* label = new QLabel(QString::fromUtf8(markdown.data(), markdown.size()), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* wrappedLabel(const QString& text, Qt::Alignment alignment, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Left to itself, QLabel guesses the format and would render a text that looks like HTML as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Qt hides a widget when its parent changes, so a child placed in an area that is already on
// screen needs its own show().
void place(QWidget* child, QWidget* area, int x, int y, int width, int height)
{
    child->setParent(area);
    child->setGeometry(x, y, width, height);
}

// Starts from the label's present size, so the box must be set first. A wrapped label of 280 by 20
// whose text needs a height of 51 at that width becomes 280 by 51; one that needs only 15 stays as
// it is.
void fitText(QLabel* label)
{
    QSize size = label->size();
    if (label->wordWrap()) {
        size.setHeight(std::max(size.height(), label->heightForWidth(size.width())));
    } else {
        size.setWidth(std::max(size.width(), label->sizeHint().width()));
    }
    label->resize(size);
}

void centreTextOn(QLabel* label, int centreX)
{
    // The style sheet may set the font: measure with the one that is drawn.
    label->ensurePolished();
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    // Worked example: a box at x 20 and 280 wide, a text 100 wide with a size hint of 100, and
    // centreX 160. The room is 180 and the indent 160 - 50 - 20 = 90, so the text runs from 110 to
    // 210 around 160. A text wider than the box has room 0 and starts at the left edge.
    const QRect box = label->geometry();
    // What the label needs beyond the text itself stays free at the right.
    const int room = std::max(0, box.width() - label->sizeHint().width());
    // The indent counts from the edge the text is aligned to, so the horizontal alignment must be
    // left; the vertical part is kept.
    label->setAlignment((label->alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft);
    label->setIndent(std::clamp(centreX - textWidth / 2 - box.x(), 0, room));
}

// `page` must not have a layout yet, since Qt refuses a second one. Adding the items makes them
// children of `page`, which then deletes them.
void stackInto(QWidget* page, std::initializer_list<QWidget*> items)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(myTheme{}.Size("padding"));
    for (QWidget* item : items) {
        layout->addWidget(item);
    }
}

QWidget* vbox(std::initializer_list<QWidget*> items)
{
    auto* box = new QWidget;
    stackInto(box, items);
    return box;
}

namespace {

// Event filter that works once: it sets the focus at the page's first Show event and then removes
// itself. It is a child of the page, so it also goes away if the page is never shown.
class FocusKeeper : public QObject {
public:
    FocusKeeper(QWidget* page, QWidget* target) : QObject(page), target_(target) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first showing: a window restored later keeps the focus
        // where the user left it.
        if (event->type() == QEvent::Show) {
            // The QPointer turns null if the target is deleted before the page is shown.
            if (target_) {
                target_->setFocus(Qt::OtherFocusReason);
            }
            watched->removeEventFilter(this);
            // Deletion has to wait for the event loop, as this object's own method is still
            // running.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> target_;
};

}  // namespace

void focusOnFirstShow(QWidget* page, QWidget* target) { page->installEventFilter(new FocusKeeper(page, target)); }

// The shortcut belongs to `scope` and ends with it. Call this once per scope: with two Escape
// shortcuts active together Qt reports the key as ambiguous and neither activated signal fires. A
// disabled button ignores the click.
void escapeClicks(QWidget* scope, QAbstractButton* button)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), scope);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, button, &QAbstractButton::click);
}

void keepInitialFocusOff(QWidget* page)
{
    // ClickFocus keeps the page out of the Tab order, while a click on its empty area can still
    // take the focus from an entry.
    page->setFocusPolicy(Qt::ClickFocus);
    focusOnFirstShow(page, page);
}

QWidget* spacer()
{
    auto* w = new QWidget;
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return w;
}

QString translated(std::string_view key)
{
    return QString::fromStdString(i18n::T(key));
}

// With padding 2 a translation "OK" is drawn as "  OK  ", while the accessible name stays "OK".
QPushButton* textButton(std::string_view key, const QString& objectName, int padding)
{
    const QString text = translated(key);
    const QString room(padding, ' ');
    auto* button = new QPushButton(room + text + room);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    return button;
}

QWidget* twoRowForm(const QString& objectName, QWidget* first, QWidget* second)
{
    auto* form = new QWidget;
    form->setObjectName(objectName);
    auto* rows = new QFormLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    // Set explicitly because the default policy depends on the style, and some styles leave fields
    // at their preferred width.
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->addRow(QString(), first);
    rows->addRow(QString(), second);
    return form;
}

QToolButton* addToolbarAction(QToolBar* bar, std::string_view icon, const QString& objectName,
                              const QString& accessibleName, std::function<void()> onTap)
{
    QAction* action = bar->addAction(myTheme{}.Icon(icon), accessibleName);
    action->setObjectName(objectName);
    // The button shows no text, so its name is what a pointer's hover and a
    // screen reader tell.
    action->setToolTip(accessibleName);
    // The lambda drops the checked flag that triggered carries. With `bar` as context the
    // connection ends with the toolbar. `onTap` must hold a function, since calling an empty one
    // throws.
    QObject::connect(action, &QAction::triggered, bar, [onTap = std::move(onTap)] { onTap(); });
    // The toolbar creates the button while adding the action, so it exists by now; for a plain
    // action it is a QToolButton, which makes the cast valid.
    auto* button = static_cast<QToolButton*>(bar->widgetForAction(action));
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    // Tool buttons take no focus by default, which leaves a keyboard user no
    // way to the toolbar; Tab reaches them, Space presses them.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QToolBar* newToolbar(const QString& objectName)
{
    auto* bar = new QToolBar;
    bar->setObjectName(objectName);
    bar->setMovable(false);
    bar->setFloatable(false);
    const int icon = myTheme{}.Size("iconInline");
    bar->setIconSize(QSize(icon, icon));
    return bar;
}

namespace {

// Paints the plate's face with the buttons' corner radius.
class ButtonPlate : public QWidget {
protected:
    // Uses the same "inputRadius" as the style sheet, so plate and button corners match. Without a
    // pen no outline is drawn around the face.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(217, 217, 214, 255));
        const qreal radius = myTheme{}.Size("inputRadius");
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

}  // namespace

// The plate becomes the button's parent, so callers place and show the plate. Zero margins let the
// button cover it completely; the default ones would leave a grey rim.
QWidget* buttonPlate(QAbstractButton* button, const QString& objectName)
{
    auto* plate = new ButtonPlate;
    plate->setObjectName(objectName);
    auto* stack = new QHBoxLayout(plate);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(button);
    return plate;
}

}  // namespace app
