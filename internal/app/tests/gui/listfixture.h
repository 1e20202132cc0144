#pragma once

#include <QLabel>
#include <QToolButton>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/accounts/accountCard.h"
#include "app/accounts/accountList.h"
#include "app/core/shared.h"
#include "guitest.h"
#include "parseurl/otpurl.h"
#include "store/service.h"
#include "tests/support/datahome.h"
#include "tests/support/files.h"
#include "tests/support/tickets.h"

namespace app::testing {

using testsupport::kRfcSecret;
using testsupport::TotpTicket;

// The main page over tickets put straight into the store, a PIN to save
// them under, and a manual clock starting at a chosen Unix time.
class ListTest : public GuiTest {
protected:
    // The PIN the list tests save and read data.cfg with.
    static constexpr const char* kListPin = "135790";

    testsupport::ScopedDataHome dataHome;

    explicit ListTest(std::int64_t startSeconds = 1'700'000'000)
    {
        clock = std::make_shared<ManualClock>(Clock::TimePoint{std::chrono::seconds(startSeconds)});
        service->SetClock(clock);
        service->vault().UsePin(kListPin);
    }

    // The list's own HOTP and push accounts; TotpTicket gives the TOTP ones.
    static parseurl::OtpURL hotp(std::uint64_t counter) { return testsupport::HotpTicket("Counter Bank", "bob", counter); }
    static parseurl::OtpURL push(std::string address)
    {
        parseurl::OtpURL t = testsupport::PushTicket("Push Org", std::move(address));
        t.Account = "carol";
        return t;
    }

    void add(parseurl::OtpURL ticket)
    {
        service->vault().Change([&](store::UserData& data) {
            data.Tickets.push_back(std::make_shared<parseurl::OtpURL>(std::move(ticket)));
            data.TicketsNull = false;
        });
    }
    void addTotps(int n)
    {
        for (int i = 0; i < n; ++i) {
            add(TotpTicket("Issuer " + std::to_string(i), "user" + std::to_string(i)));
        }
    }

    void showMain()
    {
        service->MainPage(window.get());
        drain();
    }

    AccountList* list() { return find<AccountList>("accountList"); }
    // The card of a row in sight; fails the test for one out of sight.
    AccountCard* card(std::int64_t position)
    {
        AccountCard* c = list()->CardAt(position);
        EXPECT_NE(c, nullptr) << "row " << position << " has no card";
        return c;
    }
    QString title(std::int64_t position) { return card(position)->title->text(); }

    std::filesystem::path dataFile() const { return dir / "data.cfg"; }
    std::string fileText() const
    {
        return testsupport::ReadWholeFile(dataFile());
    }
    // The tickets data.cfg holds now.
    std::vector<store::TicketRef> savedTickets() const
    {
        store::Service saved;
        const auto ok = saved.DecryptData(kListPin, salt, fileText());
        EXPECT_TRUE(ok) << (ok ? "" : ok.error().Text());
        return saved.Data.Tickets;
    }
    std::vector<std::string> accountsInStore()
    {
        std::vector<std::string> names;
        for (const auto& item : service->vault().Iter()) {
            names.push_back(item.Value->Account);
        }
        return names;
    }
};

}  // namespace app::testing
