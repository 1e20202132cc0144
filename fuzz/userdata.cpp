// The plaintext of data.cfg as the store reads it, straight into the tickets
// (store::ReadUserData), without the key derivation that makes every input
// of the ticketfile target slow.
//
// Text nlohmann's own reader refuses must be refused with the same error;
// a store that loads must come back unchanged when it is written in the
// store's form and read again.
#include "fuzzinput.h"
#include "global/jsonread.h"
#include "store/userdatareader.h"
#include "tests/support/storefile.h"

namespace {

std::span<const unsigned char> bytesOf(std::string_view s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = store::ReadUserData(bytesOf(text));

    global::SecretJSON tree;
    if (auto parsed = global::ReadJSON(bytesOf(text), tree, false); !parsed) {
        if (read || read.error().Text() != parsed.error().Text()) {
            fuzz::broken("text the JSON reader refuses is not refused with its error");
        }
        return 0;
    }
    if (!read) {
        if (read.error().Text().empty()) {
            fuzz::broken("a refused store without an error text");
        }
        return 0;
    }

    const nlohmann::ordered_json first = testsupport::StoreJSON(*read);
    const std::string again = first.dump();
    auto reread = store::ReadUserData(bytesOf(again));
    if (!reread) {
        fuzz::broken("a written store does not read: " + reread.error().Text());
    }
    if (testsupport::StoreJSON(*reread) != first) {
        fuzz::broken("a store changes on its way through writing and reading");
    }
    store::ReleaseTickets(read->Tickets);
    store::ReleaseTickets(reread->Tickets);
    return 0;
}
