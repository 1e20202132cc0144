#pragma once

#include <string>

#include "store/service.h"

namespace app {

class Service;
class PopUp;
class Window;

// Tells the user about the login window `popup` just opened for `ticket`
// on the server `address`, when the window is not in front (LoginNotice).
void NoticeLoginRequest(Service& service, const store::TicketRef& ticket, const std::string& address, PopUp* popup,
                        Window* window);

}  // namespace app
