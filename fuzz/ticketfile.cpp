// The text of data.cfg as DecryptData reads it: Base32, the per-user
// protection and the store's JSON. Bit 0 of the selector byte picks what the
// rest is: the file's text itself (the outer layers), or JSON that the
// target protects under the PIN first, so the store's reader sees it. Bit 1
// opens such a file with a wrong PIN.
//
// A wrong PIN must give exactly the wrong-PIN error and leave the store as it
// was; a file that loads must save and load again to the same store.
#include <array>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "fixedkey.h"
#include "fuzzinput.h"
#include "global/base32.h"
#include "parseurl/otpurl_json.h"
#include "store/service.h"
#include "store/ticket.h"

namespace {

constexpr std::string_view kPin = "147258";
constexpr std::string_view kWrongPin = "147259";
constexpr std::string_view kSalt = "fuzz-salt-16byte";

// The key DecryptData derives from kPin, computed once.
const std::array<unsigned char, 32>& pinKey()
{
    static const std::array<unsigned char, 32> key = [] {
        std::array<unsigned char, 32> k{};
        PKCS5_PBKDF2_HMAC(kPin.data(), static_cast<int>(kPin.size()),
                          reinterpret_cast<const unsigned char*>(kSalt.data()), static_cast<int>(kSalt.size()), 4096,
                          EVP_sha256(), static_cast<int>(k.size()), k.data());
        return k;
    }();
    return key;
}

// The store as comparable JSON.
nlohmann::ordered_json snapshot(store::Service& s)
{
    nlohmann::ordered_json j;
    j["Period"] = s.Data.Period;
    j["Null"] = s.Data.TicketsNull;
    nlohmann::ordered_json tickets = nlohmann::ordered_json::array();
    for (const auto& item : s.Iter()) {
        nlohmann::ordered_json t;
        parseurl::to_json(t, *item.Value);
        tickets.push_back(std::move(t));
    }
    j["Tickets"] = std::move(tickets);
    return j;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useFixedDeviceKey();
    const fuzz::Input in = fuzz::splitInput(data, size);

    std::string text;
    if ((in.mode & 1) == 0) {
        text = std::string(in.rest);
    } else {
        auto block = store::protectData(
            std::span(reinterpret_cast<const unsigned char*>(in.rest.data()), in.rest.size()), pinKey());
        if (!block) {
            fuzz::broken("protecting with the fixed device key failed: " + block.error().Text());
        }
        text = global::Base32Encode(*block);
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
