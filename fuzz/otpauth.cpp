// The otpauth link of an activation answer: parsing it must give a ticket or
// an error, and a ticket it gives must survive the ticket file's JSON form
// unchanged, or the next start would lose or refuse the account.
#include <nlohmann/json.hpp>

#include "fuzzinput.h"
#include "global/jsonout.h"
#include "parseurl/otpurl_json.h"
#include "parseurl/parseOtpauthURL.h"
#include "store/userdatareader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Input in = fuzz::splitInput(data, size);
    parseurl::Answer answer{
        {"otp", std::string(in.rest)},
        {"address", "https://otp.example"},
        {"type", (in.mode & 1) != 0 ? "mobileauth" : "mobileotp"},
    };
    if ((in.mode & 2) != 0) {
        answer["tokenUID"] = "8c1f0e";
        answer["authkey"] = "k3y";
    }
    auto ticket = parseurl::ParseOtpauthURL(answer);
    if (!ticket) {
        if (ticket.error().Text().empty()) {
            fuzz::broken("a refused link without an error text");
        }
        return 0;
    }

    // Written as the ticket file writes it (invalid UTF-8 becomes U+FFFD),
    // read back by the store's reader, and written again: the second text
    // must equal the first.
    nlohmann::ordered_json first;
    parseurl::to_json(first, *ticket);
    const std::string written = global::DumpJSON(first);
    const std::string file = R"({"Tickets":[)" + written + "]}";
    auto reread = store::ReadUserData(
        std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    if (!reread || reread->Tickets.size() != 1) {
        fuzz::broken("a parsed ticket does not read back: " + (reread ? "not one ticket" : reread.error().Text()));
    }
    nlohmann::ordered_json second;
    parseurl::to_json(second, *reread->Tickets.front());
    store::ReleaseTickets(reread->Tickets);
    if (global::DumpJSON(second) != written) {
        fuzz::broken("a parsed ticket changes on its way through the ticket file");
    }
    return 0;
}
