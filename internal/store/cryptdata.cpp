/*
 * Turns the in-memory ticket data into protected Base32 text and back. Saving copies Data into a
 * JSON tree under a shared lock, dumps it, derives a key from PIN and salt, protects the bytes and
 * encodes them. Loading runs the reverse steps and takes the exclusive lock only for the final
 * swap, so a failure at any earlier step leaves Data as it was.
 */
#include <array>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include "global/base32.h"
#include "global/cryptoapi.h"
#include "global/jsonout.h"
#include "global/jsonread.h"
#include "global/secretjson.h"
#include "global/wipe.h"
#include "parseurl/otpurl_json.h"
#include "store/service.h"
#include "store/ticket.h"
#include "store/userdatareader.h"

namespace store {

const Error ErrInvalidPadding = Error::New("invalid padding");

namespace {

// Every string, list and object of the store's JSON is wiped as it is
// freed, also while it grows: the tree holds every ticket's secret.
using json = global::SecretJSON;
using global::Fail;

// Part of the stored format in effect: another count derives another key from the same PIN and
// salt, so blocks saved earlier would no longer open.
constexpr int kPinIterations = 4096;

// The key the ticket file is protected with, wiped when it goes out of scope.
struct PinKey {
    std::array<unsigned char, 32> bytes{};
    PinKey() = default;
    // Copying is barred so that the key bytes stay in one place, the one the destructor wipes.
    PinKey(const PinKey&) = delete;
    PinKey& operator=(const PinKey&) = delete;
    ~PinKey() { global::WipeBytes(bytes.data(), bytes.size()); }
};

// pinHashWin: PBKDF2-HMAC-SHA256 of the PIN as typed.
Status pinHashWin(std::string_view pin, std::string_view salt, PinKey& key)
{
    // Must come before Crypto() is used below.
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return loaded;
    }
    const global::CryptoApi& crypto = global::Crypto();
    if (crypto.pbkdf2_hmac(pin.data(), static_cast<int>(pin.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           kPinIterations, crypto.sha256(), static_cast<int>(key.bytes.size()), key.bytes.data()) != 1) {
        return Fail("pbkdf2: key derivation failed");
    }
    return {};
}

// Takes no lock itself, so the caller must hold mu_ while this walks the tickets.
json toJSON(const UserData& data)
{
    json j = json::object();
    j["Period"] = data.Period;
    // Keeps a null list distinct from an empty one: with the flag set and no tickets it writes
    // null, with the flag clear it writes []. Once there is a ticket, the flag has no effect.
    if (data.TicketsNull && data.Tickets.empty()) {
        j["Tickets"] = nullptr;
        return j;
    }
    json tickets = json::array();
    for (const auto& t : data.Tickets) {
        json item;
        parseurl::to_json(item, *t);
        tickets.push_back(std::move(item));
    }
    j["Tickets"] = std::move(tickets);
    return j;
}

}  // namespace

Result<std::string> Service::EncryptData(std::string_view pin, std::string_view salt) const
{
    return encrypt(pin, salt, nullptr);
}

Result<std::string> Service::EncryptData(std::string_view pin, std::string_view salt,
                                         const DeviceKeyReplacement& replacement) const
{
    return encrypt(pin, salt, &replacement);
}

// A null replacement means the block is made by protectData.
Result<std::string> Service::encrypt(std::string_view pin, std::string_view salt,
                                     const DeviceKeyReplacement* replacement) const
{
    global::SecretString plain;
    try {
        json j;
        {
            // The lock covers only the copy into the tree; dumping and the slow key derivation run
            // without it and do not hold up writers.
            std::shared_lock lock(mu_);
            j = toJSON(Data);
        }
        plain = global::DumpJSON(j);
    } catch (const json::exception& e) {
        return Fail(global::JSONErrorText(e));
    }

    PinKey key;
    auto derived = pinHashWin(pin, salt, key);
    if (!derived) {
        return std::unexpected(derived.error());
    }
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    auto block = replacement != nullptr ? replacement->Protect(bytes, key.bytes) : protectData(bytes, key.bytes);
    if (!block) {
        return std::unexpected(Error::Wrap("procencryptdata: " + block.error().Text(), block.error()));
    }
    return global::Base32Encode(*block);
}

Status Service::DecryptData(std::string_view pin, std::string_view salt, std::string_view text)
{
    // Nothing stored yet counts as success: no key is derived and Data stays unchanged.
    if (text.empty()) {
        return {};
    }
    auto block = global::Base32Decode(text);
    if (!block) {
        return std::unexpected(block.error());
    }

    PinKey key;
    if (auto derived = pinHashWin(pin, salt, key); !derived) {
        return derived;
    }
    auto plain = unprotectData(*block, key.bytes);
    if (!plain) {
        // This one error is reported as ErrInvalidPadding; others keep their text behind a prefix.
        if (plain.error().Is(ErrProtectInvalidData)) {
            return Fail(ErrInvalidPadding);
        }
        return std::unexpected(Error::Wrap("procdecryptdata: " + plain.error().Text(), plain.error()));
    }
    auto data = ReadUserData(*plain);
    // Wiped before the parse result is checked, so a failed parse clears the plaintext too.
    global::Wipe(*plain);
    if (!data) {
        return std::unexpected(data.error());
    }

    // The old tickets are released after the lock, not under it; those that
    // no one else holds go with their texts wiped.
    {
        std::unique_lock lock(mu_);
        std::swap(Data, *data);
    }
    ReleaseTickets(data->Tickets);
    return {};
}

}  // namespace store
