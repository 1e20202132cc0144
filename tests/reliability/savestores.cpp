/*
 * Builds ticket stores whose whole content follows from one number, and renders the same store as
 * text, so that number alone is enough to check a file.
 */
#include "savestores.h"

#include <memory>

#include "tests/support/storefile.h"

namespace reliability {

void fillStore(store::UserData& data, std::int64_t k)
{
    // AddTicket appends, so tickets of an earlier fill have to go first.
    data.ClearTickets();
    data.Period = k;
    // k = 499 gives 500 tickets, and k = 500 starts over with 1.
    const std::int64_t count = 1 + k % 500;
    const std::string variant = k % 2 == 0 ? "even" : "odd";
    for (std::int64_t i = 0; i < count; ++i) {
        auto t = std::make_shared<parseurl::OtpURL>();
        const std::string n = std::to_string(i);
        t->Type = i % 3 == 0 ? "hotp" : "totp";
        t->Issuer = "Issuer " + variant + " " + n;
        t->Account = "user" + n + "@" + variant + ".example";
        // The padding adds 0 to 6 letters, so secret lengths vary from 16 to 22 characters within
        // a store.
        t->RawSecret = (k % 2 == 0 ? "JBFHX9CSUMMI2IFV" : "GEZDGNBVGY3TQOJQ") + std::string(i % 7, 'A');
        t->Algorithm = i % 2 == 0 ? "SHA1" : "SHA256";
        t->Digits = 6 + i % 3;
        t->Totp.Period = 30;
        t->Hotp.Counter = static_cast<std::uint64_t>(k * 1000 + i);
        t->AT.Address = "https://otp" + std::to_string(i % 4) + ".example";
        t->AT.TypeAccount = i % 5 == 0 ? "mobileauth" : "mobileotp";
        t->AT.TokenUID = "tok-" + variant + "-" + n;
        t->PAT.State = i % 5 == 0 ? parseurl::StatePushReady : parseurl::StateOrdinary;
        data.AddTicket(std::move(t));
    }
}

std::string expectedText(std::int64_t k)
{
    store::Service s;
    fillStore(s.Data, k);
    return testsupport::StoreJSON(s).dump();
}

}  // namespace reliability
