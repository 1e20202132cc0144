#pragma once

namespace app {

class AccountCard;
class AccountList;
class Service;
class Window;

// Connects the copy, next-code, error and delete buttons of a new card.
// Each press acts on the row the card shows at that moment.
void connectCardActions(Service& service, AccountCard* card, AccountList* list, Window* window);

}  // namespace app
