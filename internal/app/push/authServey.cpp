// The push survey: while the main page shows accounts, one worker per push
// server asks it every three seconds for login requests waiting for the
// user. The workers only ask; every answer is acted on by the GUI thread,
// one at a time, so two servers' answers can never both find no window on
// screen and both open one.

#include <QPointer>
#include <chrono>

#include "app/core/service.h"
#include "app/push/loginRequestNotice.h"
#include "app/push/pushSurvey.h"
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
    for (auto& [address, tokenUIDs] : vault_.MapMobileAuthAccount()) {
        if (pushSurvey().workFlags().Claim(address)) {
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
    if (pushSurvey().workFlags().Claim(address)) {
        authSurverRequest(address, {tokenUID}, window);
    }
}

void Service::authSurverRequest(const std::string& address, std::vector<std::string> tokenUIDs, Window* window)
{
    QPointer<Window> target(window);
    PushSurvey& survey = pushSurvey();
    const bool started = workers().Start([this, &survey, address, tokenUIDs = std::move(tokenUIDs),
                                          target](std::stop_token stop) mutable {
        WorkFlags& flags = survey.workFlags();
        // Every way out but the two decisions below leaves the worker dead
        // for the flags, so the next claim starts a new one.
        struct EndGuard {
            WorkFlags& flags;
            const std::string& address;
            bool decided = false;
            ~EndGuard()
            {
                if (!decided) {
                    flags.Ended(address);
                }
            }
        } guard{flags, address};

        for (;;) {
            // Taken before the question goes out (see answerMayShow).
            const AccountsScreen::Epoch asked = survey.questionFor();
            auto reply = updatetokens::UpdateTokenClient{}.UpdateTokensRequest(address, tokenUIDs, stop);
            if (stop.stop_requested()) {
                return;
            }
            RunOnGui([this, &survey, address, reply = std::move(reply), target, asked] {
                if (target && survey.answerMayShow(asked)) {
                    surveyAnswer(address, reply, target.data());
                }
            });
            // The tickets as they are now give the next question; a server
            // whose last push ticket went ends here, unless it was claimed
            // again meanwhile.
            const std::uint64_t claims = flags.Claims(address);
            auto servers = vault_.MapMobileAuthAccount();
            if (auto it = servers.find(address); it != servers.end()) {
                tokenUIDs = std::move(it->second);
            } else if (flags.EndUnlessClaimed(address, claims)) {
                guard.decided = true;
                return;
            }
            if (!clock().Sleep(kSurveyPause, stop)) {
                return;
            }
            if (!flags.KeepGoing(address)) {
                guard.decided = true;
                return;
            }
        }
    });
    if (!started) {
        survey.workFlags().Ended(address);  // shutting down
    }
}

void Service::stopPushSurvey() { pushSurvey().workFlags().StopAll(); }

bool Service::loginRequestOnScreen() { return pushSurvey().loginRequestOnScreen(); }

void Service::hidePushPopUp(const std::string& address)
{
    if (PopUp* popup = pushSurvey().forgetWindow(address)) {
        popup->Hide();
        popup->deleteLater();
    }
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
        if (!list->empty() && !window->popupIsActive()) {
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
        if (!pushSurvey().answerUnderWay()) {
            setPushState(shown.ticket, parseurl::StateRequestWithdrawn);
            SaveTicketsLater();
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
    if (list.empty() || pushSurvey().answerUnderWay()) {
        return false;
    }
    const auto tokenUID = elementTokenUID(list.front());
    if (!tokenUID || checkPushtokenUID(address, *tokenUID).found) {
        return false;
    }
    setPushState(checktokenState(parseurl::StateRequestShown).ticket, parseurl::StateRequestWithdrawn);
    hidePushPopUp(address);
    SaveTicketsLater();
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
        PopUp* popup = pushAuthPopUp(ticket, address, element, window);
        if (popup == nullptr) {
            continue;
        }
        pushSurvey().registerWindow(address, popup);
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
    });
    QObject::connect(popup, &QObject::destroyed, [this, id] { accountsScreen.Forget(id); });
}

}  // namespace app
