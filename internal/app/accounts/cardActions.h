#pragma once

#include <QPointer>

namespace app {

class AccountCard;
class AccountList;
class PopUp;
class Service;
class Window;

// Connects the copy, next-code, error and delete buttons of a new card.
// Each press acts on the row the card shows at that moment; a copy shows the
// list's "Copied" notice.
void connectCardActions(Service& service, AccountCard* card, AccountList* list, Window* window,
                        const QPointer<PopUp>& copied);

}  // namespace app
