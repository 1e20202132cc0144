/*
 * Shows a list of rows using cards only for those in the viewport. Scrolling, resizing and Refresh
 * lead to layoutRows, which parks the cards of rows that left in spare_, gives each row that came
 * in a parked or new card, and has the caller's callback fill it. Rows sit at multiples of
 * kRowHeight, so scroll position, viewport height and row count decide which are in sight. Tab
 * past the last visible button scrolls first and then uses the card that layout made.
 */
#include "app/accounts/accountList.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

#include "app/accounts/accountCard.h"

namespace app {

AccountList::AccountList(Length length, Create create, Update update, QWidget* parent)
    : QScrollArea(parent),
      length_(std::move(length)),
      create_(std::move(create)),
      update_(std::move(update)),
      canvas_(new QWidget)
{
    canvas_->setObjectName("accountCanvas");
    setWidget(canvas_);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kRowHeight / 4);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRows(false); });
    // Only sizes the canvas; the first layout builds the cards.
    setRows(length_());
}

void AccountList::Refresh()
{
    // The count comes first because layoutRows stops at rows_.
    setRows(length_());
    layoutRows(true);
}

AccountCard* AccountList::CardAt(std::int64_t position) const
{
    const auto it = shown_.find(position);
    return it == shown_.end() ? nullptr : it->second;
}

void AccountList::setRows(std::int64_t rows)
{
    rows_ = std::max<std::int64_t>(rows, 0);
    // The canvas is as tall as all rows, so the scroll bar is right, but it
    // holds cards only where the viewport shows it.
    canvas_->resize(viewport()->width(), static_cast<int>(rows_ * kRowHeight));
}

bool AccountList::viewportEvent(QEvent* event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        // The scroll bar coming or going changes the width of the cards.
        canvas_->resize(viewport()->width(), canvas_->height());
        // Kept cards only take the new width; rows that came into sight are filled.
        layoutRows(false);
    }
    return handled;
}

void AccountList::layoutRows(bool refillAll)
{
    // Moving the focus or filling a card can scroll or resize and so lead back here; a nested pass
    // would change shown_ under the loops below.
    if (layingOut_) {
        return;
    }
    layingOut_ = true;
    const int top = verticalScrollBar()->value();
    const std::int64_t first = top / kRowHeight;
    // With top 200 and a viewport 400 high, rows 200 / 114 = 1 to 599 / 114 = 5 are in sight.
    // Without rows, last is -1 and every card is parked.
    const std::int64_t last = std::min<std::int64_t>(rows_ - 1, (top + viewport()->height() - 1) / kRowHeight);

    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        AccountCard* card = it->second;
        // Hiding the focused card would send the focus on through the
        // chain, perhaps into another card; the list keeps it instead.
        if (card->isAncestorOf(QApplication::focusWidget())) {
            setFocus(Qt::OtherFocusReason);
        }
        card->hide();
        // Parked before the loop below hands cards out, so this same pass can reuse them.
        spare_.push_back(card);
        it = shown_.erase(it);
    }

    bool assigned = false;
    const int width = viewport()->width();
    for (std::int64_t position = first; position <= last; ++position) {
        // A row without a card gets a null entry here, and the reference writes the card into the
        // map.
        AccountCard*& card = shown_[position];
        const bool fresh = card == nullptr;
        if (fresh) {
            if (spare_.empty()) {
                card = create_(this);
                card->setParent(canvas_);
            } else {
                card = spare_.back();
                spare_.pop_back();
            }
            card->SetPosition(position);
            assigned = true;
        }
        card->setGeometry(0, static_cast<int>(position * kRowHeight), width, AccountCard::kHeight);
        // A card is filled before it shows, so no placeholder is ever seen.
        if (fresh || refillAll) {
            update_(position, card);
        }
        card->show();
    }
    if (assigned) {
        chainFocus();
    }
    layingOut_ = false;
}

// Starts at the list itself and follows the map's ascending positions. Hidden buttons are chained
// too, so showing one later needs no new chain.
void AccountList::chainFocus()
{
    QWidget* previous = this;
    for (const auto& [position, card] : shown_) {
        for (QWidget* button : card->Buttons()) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
}

AccountCard* AccountList::cardOf(QWidget* widget) const
{
    for (const auto& [position, card] : shown_) {
        if (card->isAncestorOf(widget)) {
            return card;
        }
    }
    return nullptr;
}

// Scrolls no further than needed: in a 400-high viewport at 200, row 5 ends at 680, so the bar
// moves to 280. The bar's signal runs layoutRows before this returns.
void AccountList::scrollToRow(std::int64_t position)
{
    const int top = static_cast<int>(position * kRowHeight);
    const int bottom = top + AccountCard::kHeight;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (bottom > bar->value() + viewport()->height()) {
        bar->setValue(bottom - viewport()->height());
    }
}

bool AccountList::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    // During a layout shown_ can hold a null card, which cardOf would dereference.
    AccountCard* card = layingOut_ ? nullptr : cardOf(focus);
    if (card != nullptr) {
        const QList<QWidget*> buttons = card->Focusable();
        const bool atEdge = !buttons.isEmpty() && (next ? buttons.back() : buttons.front()) == focus;
        const std::int64_t step = next ? 1 : -1;
        // Only a row out of sight needs this; one in sight is in the chain.
        for (std::int64_t row = card->Position() + step; atEdge && row >= 0 && row < rows_ && !CardAt(row);
             row += step) {
            // This may park the card that had the focus, so the loop goes on by row number, not by
            // that card.
            scrollToRow(row);
            AccountCard* target = CardAt(row);
            if (target == nullptr) {
                break;
            }
            const QList<QWidget*> targets = target->Focusable();
            // A row with no usable button is passed over for the next one.
            if (!targets.isEmpty()) {
                (next ? targets.front() : targets.back())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return QScrollArea::focusNextPrevChild(next);
}

}  // namespace app
