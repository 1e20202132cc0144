// Deleting an account: from its card by the user, or because its server
// withdrew the token. The store changes and is saved on the calling
// thread; what the page does about it runs on the GUI thread.

#include <QPointer>
#include <algorithm>

#include "app/core/service.h"
#include "app/shell/guithread.h"
#include "app/shell/window.h"
#include "global/log.h"
#include "i18n/i18n.h"

namespace app {
namespace {

struct Removal {
    bool removed = false;
    bool nowEmpty = false;
};

// One locked step; the positions behind the removed ticket move up by one.
template <class FindPosition>
Removal eraseTicket(Service& service, FindPosition findPosition)
{
    return service.vault().Change([&findPosition](store::UserData& data) {
        Removal result;
        result.removed = data.RemoveTicket(findPosition(std::as_const(data.Tickets)));
        result.nowEmpty = data.Tickets.empty();
        return result;
    });
}

// The main page goes with its last account: its countdown and survey
// workers end, whatever page comes next (the list's redraw ends with the
// list). leaveMainPage does this only while tickets are left, which is no
// longer the case here.
void leaveEmptiedMainPage(Service& service)
{
    service.autoLock.Stop();
    service.stopPushSurvey();
}

void showOutcome(Service& service, const Removal& removal, const Status& saved, bool removeUser, Window* window)
{
    if (removal.nowEmpty) {
        leaveEmptiedMainPage(service);
    }
    // The ticket stays out of the list in memory either way; data.cfg keeps
    // it until the next save that succeeds.
    if (!saved && removeUser) {
        service.errorPage(true, i18n::T("setpin.main_label"), saved.error(), {}, window);
        return;
    }
    // A server's removal is only logged when the save fails; the page still
    // follows the list, or the emptied main page would keep a card whose
    // refresh has just been stopped.
    if (!saved) {
        global::Log(saved.error().Text());
    }
    if (removal.nowEmpty) {
        service.MainPage(window);
    } else {
        service.refreshAccounts(window);
    }
}

void finish(Service& service, const Removal& removal, bool removeUser, Window* window)
{
    if (!removal.removed) {
        // Already gone: nothing to save.
        return;
    }
    Status saved = service.vault().SaveTickets();
    RunOnGui([&service, removal, saved = std::move(saved), removeUser, window = QPointer<Window>(window)] {
        if (window) {
            showOutcome(service, removal, saved, removeUser, window);
        }
    });
}

}  // namespace

void Service::removeToken(std::int64_t position, bool removeUser, Window* window)
{
    const Removal removal = eraseTicket(*this, [position](const auto&) { return position; });
    finish(*this, removal, removeUser, window);
}

void Service::removeTicket(const store::TicketRef& ticket, bool removeUser, Window* window)
{
    const Removal removal = eraseTicket(*this, [&ticket](const auto& tickets) -> std::int64_t {
        const auto it = std::find(tickets.begin(), tickets.end(), ticket);
        return it == tickets.end() ? -1 : it - tickets.begin();
    });
    finish(*this, removal, removeUser, window);
}

// The ticket is looked up under the same exclusive lock that removes it: a
// position found earlier could by then name another account, when the user
// deleted a card in front of it meanwhile. The address is part of the match,
// since another organisation may have given its own account the same token
// UID.
bool Service::removeTokenUID(const std::string& address, const std::string& tokenUID, Window* window)
{
    if (tokenUID.empty()) {
        return false;
    }
    const Removal removal = eraseTicket(*this, [&address, &tokenUID](const auto& tickets) -> std::int64_t {
        const auto it = std::find_if(tickets.begin(), tickets.end(), [&address, &tokenUID](const auto& t) {
            return t && t->AT.Address == address && t->AT.TokenUID == tokenUID;
        });
        return it == tickets.end() ? -1 : it - tickets.begin();
    });
    finish(*this, removal, false, window);
    return removal.removed;
}

}  // namespace app
