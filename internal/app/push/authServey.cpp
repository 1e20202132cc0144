// The push survey: while the main page shows accounts, one worker per push
// server asks it every three seconds for login requests waiting for the
// user. The workers only ask; every answer is acted on by the GUI thread,
// one at a time, so two servers' answers can never both find no window on
// screen and both open one.

#include <QPointer>
#include <chrono>
#include <mutex>

#include "app/core/service.h"
#include "app/push/loginRequestNotice.h"
#include "app/shell/globals.h"
#include "app/shell/guithread.h"
#include "app/shell/popup.h"
#include "app/shell/window.h"

namespace app {
namespace {

using namespace std::chrono_literals;

constexpr auto kSurveyPause = 3s;

}  // namespace

void Service::authSurvey(Window* window)
{
    for (auto& [address, tokenUIDs] : MapMobileAuthAccount()) {
        if (workClientMap.Claim(address)) {
            authSurverRequest(address, std::move(tokenUIDs), window);
        }
    }
}

// Called once the ticket is in the store: a worker alive for the server then
// finds it at its next look at the tickets, and one that had just found
// nothing left to ask sees the claim and goes on.
void Service::newAuthSurverRequest(const std::string& address, parseurl::AccountKind kind,
                                   const std::string& tokenUID, Window* window)
{
    if (kind != parseurl::AccountKind::Push || address.empty()) {
        return;
    }
    if (workClientMap.Claim(address)) {
        authSurverRequest(address, {tokenUID}, window);
    }
}

void Service::authSurverRequest(const std::string& address, std::vector<std::string> tokenUIDs, Window* window)
{
    QPointer<Window> target(window);
    const bool started = workers().Start([this, address, tokenUIDs = std::move(tokenUIDs),
                                          target](std::stop_token stop) mutable {
        // Every way out but the two decisions below leaves the worker dead
        // for the flags, so the next claim starts a new one.
        struct EndGuard {
            const std::string& address;
            bool decided = false;
            ~EndGuard()
            {
                if (!decided) {
                    workClientMap.Ended(address);
                }
            }
        } guard{address};

        for (;;) {
            // The answer counts only for the showing of the accounts it was
            // asked for: one that comes back after they left the screen
            // (a settings page, the lock) opens nothing, even once they are
            // back; the next question asks again.
            const AccountsScreen::Epoch asked = accountsScreen.Current();
            auto reply = UTC.UpdateTokensRequest(address, tokenUIDs, stop);
            if (stop.stop_requested()) {
                return;
            }
            RunOnGui([this, address, reply = std::move(reply), target, asked] {
                if (target && accountsScreen.OnScreen(asked)) {
                    surveyAnswer(address, reply, target.data());
                }
            });
            // The tickets as they are now give the next question; a server
            // whose last push ticket went ends here, unless it was claimed
            // again meanwhile.
            const std::uint64_t claims = workClientMap.Claims(address);
            auto servers = MapMobileAuthAccount();
            if (auto it = servers.find(address); it != servers.end()) {
                tokenUIDs = std::move(it->second);
            } else if (workClientMap.EndUnlessClaimed(address, claims)) {
                guard.decided = true;
                return;
            }
            if (!clock().Sleep(kSurveyPause, stop)) {
                return;
            }
            if (!workClientMap.KeepGoing(address)) {
                guard.decided = true;
                return;
            }
        }
    });
    if (!started) {
        workClientMap.Ended(address);  // shutting down
    }
}

void Service::hidePushPopUp(const std::string& address)
{
    std::lock_guard lock(modelsMapMutex);
    const auto it = modelsMap.find(address);
    if (it == modelsMap.end()) {
        return;
    }
    if (PopUp* popup = it->second.data()) {
        popup->Hide();
        popup->deleteLater();
    }
    modelsMap.erase(it);
}

void Service::surveyAnswer(const std::string& address, const updatetokens::Reply& reply, Window* window)
{
    const auto& list = reply.Requests;
    const PushTicket shown = checktokenState(parseurl::StateRequestShown);
    const auto failed = [&] { SM.Store(address, StateColor{red, list.error()}); };

    if (!shown.found) {
        if (!list) {
            failed();
            return;
        }
        SM.Store(address, StateColor{blue, std::nullopt});
        if (!list->empty() && !popupIsActive) {
            openPushPopUp(*list, address, window);
        }
        return;
    }
    if (!checkAddress(shown, address)) {
        // Another server's window is on screen: this one's requests wait.
        if (!list) {
            failed();
        }
        return;
    }
    if (!list || list->empty()) {
        // The request on screen is gone (or the server cannot tell): the
        // window goes. While the user's answer is under way its own windows
        // decide the state.
        hidePushPopUp(address);
        if (!errorWindowIsOpen && !pushAnswerUnderWay) {
            setPushState(shown.ticket, parseurl::StateRequestWithdrawn);
            SaveTicketsLater();
            popupIsActive = false;
        }
        if (!list) {
            failed();
        }
        return;
    }
    if (checkAvailabilityPushToken(*list, address)) {
        openPushPopUp(*list, address, window);
    }
}

bool Service::checkAvailabilityPushToken(const client::List& list, const std::string& address)
{
    if (list.empty() || errorWindowIsOpen || pushAnswerUnderWay) {
        return false;
    }
    const auto tokenUID = elementTokenUID(list.front());
    if (!tokenUID || checkPushtokenUID(address, *tokenUID).found) {
        return false;
    }
    setPushState(checktokenState(parseurl::StateRequestShown).ticket, parseurl::StateRequestWithdrawn);
    hidePushPopUp(address);
    SaveTicketsLater();
    popupIsActive = false;
    return true;
}

void Service::openPushPopUp(const client::List& list, const std::string& address, Window* window)
{
    for (const auto& element : list) {
        const auto tokenUID = elementTokenUID(element);
        if (!tokenUID || checktokenState(parseurl::StateRequestShown).found) {
            continue;
        }
        const PushTicket ticket = checkPushtokenUID(address, *tokenUID);
        if (!ticket.found) {
            continue;
        }
        popupIsActive = true;
        PopUp* popup = pushAuthPopUp(ticket, address, element, window);
        if (popup == nullptr) {
            popupIsActive = false;
            continue;
        }
        {
            std::lock_guard lock(modelsMapMutex);
            modelsMap[address] = popup;
        }
        popup->Show();
        closeWithTheAccounts(popup, address, ticket.ticket);
        NoticeLoginRequest(*this, ticket.ticket, address, popup, window);
    }
}

// When the accounts leave the screen the window goes with them, and its
// ticket leaves the shown state: a request still pending then opens again
// at the first poll after the PIN.
void Service::closeWithTheAccounts(PopUp* popup, const std::string& address, const store::TicketRef& ticket)
{
    QPointer<PopUp> window(popup);
    const auto id = accountsScreen.OnLeave([this, window, address, ticket] {
        // Answered or withdrawn meanwhile: its own ending took care of it.
        if (!window || !window->isVisible()) {
            return;
        }
        hidePushPopUp(address);
        setPushState(ticket, parseurl::StateRequestWithdrawn);
        SaveTicketsLater();
        popupIsActive = false;
    });
    QObject::connect(popup, &QObject::destroyed, [this, id] { accountsScreen.Forget(id); });
}

}  // namespace app
