/*
 * Builds ticket file text from JSON, and turns a store into ordered JSON that tests can compare.
 * For the text, PIN and salt become a key, the key seals the JSON bytes, and Base32 makes the
 * block printable; a caller with a ready key skips the slow derivation.
 */
#include "tests/support/storefile.h"

#include <mutex>
#include <span>

#include <openssl/evp.h>

#include "global/base32.h"
#include "parseurl/otpurl_json.h"
#include "store/ticket.h"

namespace testsupport {

std::vector<unsigned char> FileKey(std::string_view pin, std::string_view salt)
{
    std::vector<unsigned char> key(32);
    PKCS5_PBKDF2_HMAC(pin.data(), static_cast<int>(pin.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), 4096, EVP_sha256(), static_cast<int>(key.size()), key.data());
    return key;
}

global::Result<std::string> FileText(std::string_view json, std::string_view pin, std::string_view salt)
{
    return FileText(json, FileKey(pin, salt));
}

global::Result<std::string> FileText(std::string_view json, std::span<const unsigned char> fileKey)
{
    auto block =
        store::protectData(std::span(reinterpret_cast<const unsigned char*>(json.data()), json.size()), fileKey);
    if (!block) {
        return std::unexpected(block.error());
    }
    return global::Base32Encode(*block);
}

nlohmann::ordered_json StoreJSON(const store::UserData& data)
{
    nlohmann::ordered_json j;
    j["Period"] = data.Period;
    // Null needs both the flag and an empty list: without the flag an empty list becomes [], and
    // with tickets present the flag is ignored.
    if (data.TicketsNull && data.Tickets.empty()) {
        j["Tickets"] = nullptr;
        return j;
    }
    nlohmann::ordered_json tickets = nlohmann::ordered_json::array();
    for (const auto& t : data.Tickets) {
        nlohmann::ordered_json item;
        parseurl::to_json(item, *t);
        tickets.push_back(std::move(item));
    }
    j["Tickets"] = std::move(tickets);
    return j;
}

nlohmann::ordered_json StoreJSON(store::Service& s)
{
    // The guard refers to this object, so it must be declared first and outlive it. The JSON is
    // complete before the lock is released.
    auto locker = s.RLocker();
    std::lock_guard lock(locker);
    return StoreJSON(s.Data);
}

}  // namespace testsupport
