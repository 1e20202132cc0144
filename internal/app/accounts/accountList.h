#pragma once

#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace app {

class AccountCard;

// The scrolling list of account cards. It builds and fills cards only for
// the rows in sight: a card stays with its row while the row is visible and
// is refilled in place, so the once-a-second refresh keeps the scroll
// position and the keyboard focus; a card whose row scrolls away is reused.
class AccountList : public QScrollArea {
public:
    // The number of rows.
    using Length = std::function<std::int64_t()>;
    // A new, empty card for `list`.
    using Create = std::function<AccountCard*(AccountList* list)>;
    // Fills `card` for the row at `position`.
    using Update = std::function<void(std::int64_t position, AccountCard* card)>;

    // Height of one row: a card and the gap below it.
    static constexpr int kRowHeight = 114;

    AccountList(Length length, Create create, Update update, QWidget* parent = nullptr);

    // Reads the number of rows again and refills every visible row.
    void Refresh();

    std::int64_t Rows() const { return rows_; }
    // The card showing `position`; null when that row is out of sight.
    AccountCard* CardAt(std::int64_t position) const;
    // Every card built so far, in sight or kept for reuse.
    std::size_t CardsBuilt() const { return shown_.size() + spare_.size(); }

protected:
    bool viewportEvent(QEvent* event) override;
    // Tab from the last button in sight scrolls the next row in and goes on
    // there; everything else is the scroll area's own focus chain.
    bool focusNextPrevChild(bool next) override;

private:
    void setRows(std::int64_t rows);
    // Gives every visible row a card and fills the new ones; with
    // `refillAll` the rows that kept their card are filled again too.
    void layoutRows(bool refillAll);
    // Tab visits the cards' buttons in row order.
    void chainFocus();
    void scrollToRow(std::int64_t position);
    AccountCard* cardOf(QWidget* widget) const;

    Length length_;
    Create create_;
    Update update_;
    QWidget* canvas_;
    std::int64_t rows_ = 0;
    std::map<std::int64_t, AccountCard*> shown_;
    std::vector<AccountCard*> spare_;
    bool layingOut_ = false;
};

}  // namespace app
