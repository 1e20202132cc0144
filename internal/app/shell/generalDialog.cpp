#include "app/shell/generalDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/icons.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"

namespace app {

namespace {

// Moves a part to exactly `rect`. A widget is placed directly, since Qt's item
// placement adjusts the rectangle.
void put(QLayoutItem* item, const QRect& rect)
{
    if (QWidget* w = item->widget()) {
        w->setGeometry(rect);
    } else {
        item->setGeometry(rect);
    }
}

// A notice's arrangement: the title at its natural size in the top-left
// corner, the content below it inset from both sides, the button row centred
// at the bottom. Its parts are added in the order content, buttons, title.
class dialogLayout : public QLayout {
public:
    // Padding between the notice's edge and its content.
    static constexpr int kPadWidth = 32;
    static constexpr int kPadHeight = 16;

    ~dialogLayout() override
    {
        while (QLayoutItem* item = takeAt(0)) {
            delete item;
        }
    }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < items_.size() ? items_[index] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    int count() const override { return static_cast<int>(items_.size()); }
    // The smallest size by the parts' minimum sizes.
    QSize minimumSize() const override { return size(false); }
    // The same formula with the parts' natural sizes.
    QSize sizeHint() const override { return size(true); }
    // A word-wrapped content needs more height when narrow.
    bool hasHeightForWidth() const override { return complete() && items_[kContent]->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        const int content = std::max(items_[kContent]->minimumSize().height(),
                                     items_[kContent]->heightForWidth(width - kPadWidth));
        return content + heightAroundContent(false);
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!complete()) {
            return;
        }
        const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
        const int p = myTheme{}.Size("padding");
        const int L = items_[kTitle]->minimumSize().height();

        const QSize buttons = items_[kButtons]->minimumSize();
        const int buttonsY = y + h - kPadHeight - buttons.height();
        put(items_[kButtons], QRect(x + w / 2 - buttons.width() / 2, buttonsY, buttons.width(), buttons.height()));

        const int contentY = y + L + kPadHeight;
        put(items_[kContent], QRect(x + kPadWidth / 2, contentY, w - kPadWidth, (buttonsY - p) - contentY));

        // The title keeps its natural size at the top-left corner, inside the
        // band that the content leaves free.
        put(items_[kTitle], QRect(QPoint(x, y), items_[kTitle]->sizeHint()));
    }

private:
    enum Part { kContent = 0, kButtons = 1, kTitle = 2 };

    bool complete() const { return items_.size() > kTitle; }

    QSize size(bool natural) const
    {
        if (!complete()) {
            return QSize(0, 0);
        }
        auto of = [natural](QLayoutItem* item) { return natural ? item->sizeHint() : item->minimumSize(); };
        const QSize content = of(items_[kContent]);
        const int width =
            std::max({content.width(), of(items_[kButtons]).width(), of(items_[kTitle]).width()}) + kPadWidth;
        return QSize(width, content.height() + heightAroundContent(natural));
    }

    // Everything but the content's height: title band, button row, paddings.
    int heightAroundContent(bool natural) const
    {
        const int buttons =
            natural ? items_[kButtons]->sizeHint().height() : items_[kButtons]->minimumSize().height();
        const int title = items_[kTitle]->minimumSize().height();
        return buttons + title + myTheme{}.Size("padding") + 2 * kPadHeight;
    }

    QList<QLayoutItem*> items_;
};

enum class Kind { Notice, Question };

// A dialog's buttons: dismiss always, confirm for a question.
struct Buttons {
    QPushButton* dismiss;
    QPushButton* confirm = nullptr;
};

QWidget* noticeBox(QLabel* title, QWidget* content, const Buttons& buttons)
{
    title->setObjectName("dialogTitle");
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int p = myTheme{}.Size("padding");
    title->setContentsMargins(p, p, p, p);

    auto* row = new QWidget;
    row->setObjectName("dialogButtons");
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addStretch();
    rowLayout->addWidget(buttonPlate(buttons.dismiss, "dialogButtonPlate"));
    rowLayout->addStretch();

    auto* box = new QWidget;
    box->setObjectName("customDialog");
    auto* layout = new dialogLayout;
    box->setLayout(layout);
    layout->addWidget(content);
    layout->addWidget(row);
    layout->addWidget(title);
    return box;
}

QWidget* questionBox(QLabel* title, QWidget* content, const Buttons& buttons)
{
    auto* box = new QWidget;
    box->setObjectName("confirmDialog");
    auto* layout = new QVBoxLayout(box);
    const int pad = myTheme{}.Size("innerPadding");
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(myTheme{}.Size("padding") * 2);
    layout->addWidget(title);
    layout->addWidget(content, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.dismiss);
    row->addWidget(buttons.confirm);
    row->addStretch();
    layout->addLayout(row);
    return box;
}

PopUp* showDialog(Kind kind, const QString& title, QWidget* content, const QString& confirmText,
                  const QString& dismissText, std::function<void(bool)> answer, Window* window)
{
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);

    Buttons buttons;
    QWidget* box = nullptr;
    if (kind == Kind::Notice) {
        buttons.dismiss = new QPushButton(dismissText);
        buttons.dismiss->setObjectName("dialogDismiss");
        buttons.dismiss->setDefault(true);
        box = noticeBox(heading, content, buttons);
    } else {
        buttons.dismiss = new QPushButton(myTheme{}.Icon("cancel"), dismissText);
        buttons.dismiss->setObjectName("confirmDismiss");
        buttons.confirm = new QPushButton(ThemeIcon("confirm", Qt::white), confirmText);
        buttons.confirm->setObjectName("confirmConfirm");
        SetImportance(buttons.confirm, Importance::High);
        buttons.confirm->setDefault(true);
        box = questionBox(heading, content, buttons);
    }

    auto* popup = new PopUp(box, window);
    // Escape answers as the dismiss button does: OK for a notice, "No" for a
    // question.
    popup->SetEscapeButton(buttons.dismiss);
    // A notice runs its action while it is still shown, so that what the
    // action opens comes over it; a question is gone before its answer is
    // acted on.
    auto reply = [popup, kind, answer = std::move(answer)](bool confirmed) {
        if (kind == Kind::Notice && answer) {
            answer(confirmed);
        }
        popup->Hide();
        popup->deleteLater();
        if (kind == Kind::Question && answer) {
            answer(confirmed);
        }
    };
    QObject::connect(buttons.dismiss, &QPushButton::clicked, popup, [reply] { reply(false); });
    if (buttons.confirm) {
        QObject::connect(buttons.confirm, &QPushButton::clicked, popup, [reply] { reply(true); });
    }
    popup->Show();
    return popup;
}

}  // namespace

PopUp* MyCustomDialog(const QString& title, const QString& dismissText, std::function<void()> action,
                      QWidget* content, Window* window)
{
    return showDialog(Kind::Notice, title, content, QString(), dismissText,
                      [action = std::move(action)](bool) {
                          if (action) {
                              action();
                          }
                      },
                      window);
}

PopUp* ShowConfirmDialog(const QString& title, const QString& confirmText, const QString& dismissText,
                         QWidget* content, std::function<void(bool)> answer, Window* window)
{
    return showDialog(Kind::Question, title, content, confirmText, dismissText, std::move(answer), window);
}

}  // namespace app
