// The text of data.cfg as DecryptData reads it: Base32, the per-user
// protection and the store's JSON. Bit 0 of the selector byte picks what the
// rest is: the file's text itself (the outer layers), or JSON that the
// target protects under the PIN first, so the store's reader sees it. Bit 1
// opens such a file with a wrong PIN.
//
// A wrong PIN must give exactly the wrong-PIN error and leave the store as it
// was; a file that loads must save and load again to the same store.
#include "fuzzinput.h"
#include "store/service.h"
#include "store/ticket.h"
#include "tests/support/fixedkey.h"
#include "tests/support/storefile.h"

namespace {

constexpr std::string_view kPin = "147258";
constexpr std::string_view kWrongPin = "147259";
constexpr std::string_view kSalt = "fuzz-salt-16byte";

// The store as comparable JSON: its file form, and whether it keeps the
// null of a store that never held a ticket (which that form shows only
// while the list is empty).
nlohmann::ordered_json snapshot(store::Service& s)
{
    nlohmann::ordered_json j = testsupport::StoreJSON(s);
    j["Null"] = s.Data.TicketsNull;
    return j;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lives until the program ends, which removes its folder.
    static const testsupport::FixedDeviceKey key;
    const fuzz::Input in = fuzz::splitInput(data, size);

    std::string text;
    if ((in.mode & 1) == 0) {
        text = std::string(in.rest);
    } else {
        static const auto fileKey = testsupport::FileKey(kPin, kSalt);
        auto written = testsupport::FileText(in.rest, fileKey);
        if (!written) {
            fuzz::broken("protecting with the fixed device key failed: " + written.error().Text());
        }
        text = std::move(*written);
    }

    store::Service loaded;
    loaded.Data.Period = 77;  // a wrong PIN must leave this alone
    const bool wrongPin = (in.mode & 3) == 3;
    auto status = loaded.DecryptData(wrongPin ? kWrongPin : kPin, kSalt, text);
    if (wrongPin) {
        if (status || !status.error().Is(store::ErrInvalidPadding)) {
            fuzz::broken("a wrong PIN is not reported as the wrong-PIN error");
        }
        if (loaded.Data.Period != 77 || !loaded.Data.Tickets.empty()) {
            fuzz::broken("a wrong PIN changed the store");
        }
        return 0;
    }
    if (!status) {
        if (status.error().Text().empty()) {
            fuzz::broken("a refused file without an error text");
        }
        if (loaded.Data.Period != 77 || !loaded.Data.Tickets.empty()) {
            fuzz::broken("a refused file changed the store");
        }
        return 0;
    }
    if (text.empty()) {
        return 0;
    }

    // What loads must come back whole from its own save.
    auto saved = loaded.EncryptData(kPin, kSalt);
    if (!saved) {
        fuzz::broken("a loaded store cannot be saved: " + saved.error().Text());
    }
    store::Service reloaded;
    if (auto again = reloaded.DecryptData(kPin, kSalt, *saved); !again) {
        fuzz::broken("a saved store does not load: " + again.error().Text());
    }
    if (snapshot(loaded) != snapshot(reloaded)) {
        fuzz::broken("a store changes on its way through a save");
    }
    return 0;
}
