#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "parseurl/accountKind.h"

namespace parseurl {

// State of the last login request of a push ticket. Stored as a plain number
// in the ticket file, so values outside the named ones survive a round trip.
enum StateAuthToken : std::int64_t {
    StateUnset = 0,             // never set
    StateOrdinary = 1,          // parsed as a non-push account
    StateApproved = 2,          // the user approved the last login request
    StateDeclined = 3,          // the user declined the last login request
    StateAnswerFailed = 4,      // sending the answer to the server failed
    StateRequestShown = 5,      // a login request for this ticket is on screen
    StateRequestWithdrawn = 6,  // the request on screen is no longer pending
    StatePushReady = 7,         // push ticket, no login request handled yet
};

// A point in time as the ticket file keeps it: whole seconds since the Unix
// epoch, a nanosecond fraction and the UTC offset it is written with. The
// default value is the zero time, 0001-01-01T00:00:00Z, which means "not set".
struct Time {
    static constexpr std::chrono::sys_seconds kZeroSeconds{
        std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}.time_since_epoch()};

    std::chrono::sys_seconds Seconds = kZeroSeconds;
    std::int32_t Nanos = 0;          // 0 .. 999'999'999
    std::int32_t OffsetSeconds = 0;  // east of UTC; 0 is written as "Z"

    bool IsZero() const { return Seconds == kZeroSeconds && Nanos == 0; }

    // Same instant, whatever the offset.
    friend bool operator==(const Time& a, const Time& b) { return a.Seconds == b.Seconds && a.Nanos == b.Nanos; }
    friend auto operator<=>(const Time& a, const Time& b)
    {
        if (auto c = a.Seconds <=> b.Seconds; c != 0) {
            return c;
        }
        return a.Nanos <=> b.Nanos;
    }
};

struct Totp {
    std::int64_t Period = 0;  // time step in seconds
};

struct Hotp {
    std::uint64_t Counter = 0;  // moving factor
};

// The account at the organisation's server.
struct AccountTicket {
    std::string Address;      // server base address, prefix of every request
    std::string Authkey;      // key that signs push answers; may be empty
    std::string TypeAccount;  // the account's kind as its text (see accountKind.h)
    std::string TokenUID;     // the token's identifier at the server

    AccountKind Kind() const { return ReadAccountKind(TypeAccount); }
};

// Push state of a ticket.
struct PushAuthTicket {
    Time GenTime;  // end of the time step of the last approved request
    StateAuthToken State = StateUnset;
};

// One account (ticket). Field order is the member order of its JSON form.
struct OtpURL {
    std::string Type;       // "totp", "hotp" or anything else (no code)
    std::string Issuer;
    std::string Account;
    std::string RawSecret;  // Base32, upper case, padding optional
    std::string Algorithm;  // "SHA256", "SHA512", anything else means SHA-1
    std::int64_t Digits = 0;
    parseurl::Totp Totp;
    parseurl::Hotp Hotp;
    AccountTicket AT;
    PushAuthTicket PAT;
};

// A parsed activation link.
struct ZorURL {
    std::string ReqID;    // request identifier, ASCII letters and digits only
    std::string Address;  // server base address
    std::string Key;      // Base32 text of the content key, upper case
    std::string PinLen;   // kept with the link, read by nobody
};

}  // namespace parseurl
