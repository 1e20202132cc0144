#pragma once

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "app/core/service.h"
#include "app/push/pushSurvey.h"
#include "app/shell/popup.h"
#include "listfixture.h"
#include "pushserver.h"

namespace app::testing {

// The main page with push accounts of real loopback push servers, on the
// manual clock. The survey's workers really ask the servers; the test moves
// the clock on by the survey's pause and waits until every worker has
// handed its answer over and pauses again.
class PushTest : public ListTest {
protected:
    static constexpr const char* kAuthkey = "push-key-1";

    PushServer& newServer()
    {
        servers.push_back(std::make_unique<PushServer>([c = clock] { return c->Now(); }));
        return *servers.back();
    }

    // A push account of `server` with its own token, signing key and
    // secret; the server knows all three.
    void addPushAccount(PushServer& server, const std::string& issuer, const std::string& tokenUID,
                        const std::string& authkey = kAuthkey, const std::string& secret = kRfcSecret)
    {
        server.AddAccount(tokenUID, authkey, secret);
        add(testsupport::PushTicket(issuer, server.Address(), tokenUID, authkey, secret));
    }

    // Shows the main page, which starts the survey, and waits for the first
    // poll of every server to be handled.
    void start()
    {
        ASSERT_TRUE(service->vault().SaveTickets());
        showMain();
        settle();
    }

    // Waits until each running server has one more poll than `before` and
    // every worker pauses again, then runs what they handed to the GUI.
    void settle(const std::vector<std::size_t>& before = {})
    {
        for (std::size_t i = 0; i < servers.size(); ++i) {
            ASSERT_TRUE(servers[i]->WaitForPolls(i < before.size() ? before[i] + 1 : 1));
        }
        ASSERT_TRUE(clock->WaitForSleepers(servers.size()));
        drain();
    }

    // One more poll of every server.
    void nextPoll()
    {
        std::vector<std::size_t> before;
        for (const auto& s : servers) {
            before.push_back(s->Polls());
        }
        advance(std::chrono::seconds(3));
        settle(before);
    }

    // The login-request windows on screen.
    std::vector<PopUp*> shownWindows()
    {
        drain();
        std::vector<PopUp*> shown;
        for (auto* p : window->findChildren<PopUp*>("authPopUp")) {
            if (p->isVisible()) {
                shown.push_back(p);
            }
        }
        return shown;
    }
    QString shownText(const char* name)
    {
        auto shown = shownWindows();
        if (shown.size() != 1) {
            ADD_FAILURE() << shown.size() << " login-request windows on screen";
            return {};
        }
        return shown.front()->findChild<QLabel*>(name)->text();
    }

    parseurl::StateAuthToken state(std::int64_t position) { return service->vault().TicketAt(position)->PAT.State; }

    // The ticket as data.cfg holds it once every save under way is done.
    store::TicketRef saved(std::int64_t position)
    {
        EXPECT_TRUE(workersDoneExceptSurvey());
        return savedTickets().at(position);
    }
    // Background saves have finished; the survey's workers run on.
    bool workersDoneExceptSurvey()
    {
        return drainUntil([this] { return service->workers().Running() <= servers.size(); });
    }

    std::vector<std::unique_ptr<PushServer>> servers;
};

}  // namespace app::testing
