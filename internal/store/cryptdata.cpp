#include <array>
#include <cstdint>
#include <limits>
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

namespace store {

const Error ErrInvalidPadding = Error::New("invalid padding");

namespace {

// Every string, list and object of the store's JSON is wiped as it is
// freed, also while it grows: the tree holds every ticket's secret.
using json = global::SecretJSON;
using global::Fail;

constexpr int kPinIterations = 4096;

// The key the ticket file is protected with, wiped when it goes out of scope.
struct PinKey {
    std::array<unsigned char, 32> bytes{};
    PinKey() = default;
    PinKey(const PinKey&) = delete;
    PinKey& operator=(const PinKey&) = delete;
    ~PinKey() { global::WipeBytes(bytes.data(), bytes.size()); }
};

// pinHashWin: PBKDF2-HMAC-SHA256 of the PIN as typed.
Status pinHashWin(std::string_view pin, std::string_view salt, PinKey& key)
{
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

json toJSON(const UserData& data)
{
    json j = json::object();
    j["Period"] = data.Period;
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

// Numbers are shown as written so "1.5" or "-0" explain themselves.
std::string describe(const json& v)
{
    if (!v.is_number()) {
        return v.type_name();
    }
    const auto text = v.dump();
    return std::string(text.data(), text.size());
}

std::unexpected<Error> wrongKind(std::string_view what, const json& v, std::string_view expected)
{
    return Fail("ticket file " + std::string(what) + ": expected " + std::string(expected) + ", got " + describe(v));
}

Result<std::int64_t> periodFrom(const json& v)
{
    const bool fits = v.is_number_integer() &&
                      !(v.is_number_unsigned() &&
                        v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()));
    if (!fits) {
        return wrongKind("field \"Period\"", v, "a signed 64-bit integer");
    }
    return v.get<std::int64_t>();
}

// The tickets read so far from a file that turns out to be broken are
// dropped with their texts wiped.
struct DropUnlessKept {
    UserData& data;
    bool keep = false;
    ~DropUnlessKept()
    {
        if (!keep) {
            ReleaseTickets(data.Tickets);
        }
    }
};

// Keys that are missing or null keep their zero value, as in a new store.
Result<UserData> fromJSON(const json& j)
{
    if (!j.is_object()) {
        return wrongKind("content", j, "an object");
    }
    UserData data;
    DropUnlessKept guard{data};
    if (auto it = j.find("Period"); it != j.end() && !it->is_null()) {
        auto period = periodFrom(*it);
        if (!period) {
            return std::unexpected(period.error());
        }
        data.Period = *period;
    }
    auto it = j.find("Tickets");
    if (it == j.end() || it->is_null()) {
        guard.keep = true;
        return data;
    }
    if (!it->is_array()) {
        return wrongKind("field \"Tickets\"", *it, "an array");
    }
    data.TicketsNull = false;
    for (const auto& item : *it) {
        // A null entry would be a ticket that is not there; refuse the file
        // rather than hand out an empty reference.
        if (!item.is_object()) {
            return wrongKind("ticket", item, "an object");
        }
        // In the list before it is filled, so a throw drops it wiped.
        data.Tickets.push_back(std::make_shared<parseurl::OtpURL>());
        parseurl::from_json(item, *data.Tickets.back());
    }
    guard.keep = true;
    return data;
}

// Reads the first JSON value of the plaintext; bytes after it are ignored.
Result<UserData> decodeUserData(std::span<const unsigned char> plain)
{
    json j;
    if (auto read = global::ReadJSON(plain, j, false); !read) {
        return std::unexpected(read.error());
    }
    try {
        return fromJSON(j);
    } catch (const json::exception& e) {
        return Fail(global::JSONErrorText(e));
    }
}

}  // namespace

Result<std::string> Service::EncryptData(std::string_view pin, std::string_view salt) const
{
    global::SecretString plain;
    try {
        json j;
        {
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
    auto block = protectData(std::span(reinterpret_cast<const unsigned char*>(plain.data()), plain.size()), key.bytes);
    if (!block) {
        return std::unexpected(Error::Wrap("procencryptdata: " + block.error().Text(), block.error()));
    }
    return global::Base32Encode(*block);
}

Status Service::DecryptData(std::string_view pin, std::string_view salt, std::string_view text)
{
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
        if (plain.error().Is(ErrProtectInvalidData)) {
            return Fail(ErrInvalidPadding);
        }
        return std::unexpected(Error::Wrap("procdecryptdata: " + plain.error().Text(), plain.error()));
    }
    auto data = decodeUserData(*plain);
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
