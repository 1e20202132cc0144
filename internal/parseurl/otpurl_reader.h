#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "global/error.h"
#include "global/jsonevents.h"
#include "parseurl/otpurl.h"

namespace parseurl {

// Reads one ticket from the events of its JSON object (the form to_json
// writes) straight into an OtpURL, with the rules of from_json: unknown keys
// are skipped, a member that is missing or null leaves its field at zero, of
// a key given twice the last one counts. It is given the events between the
// ticket's opening and its end, not those two.
//
// A value of the wrong kind does not stop the reading: the text after it
// may still turn out not to be JSON, and that error comes first. Each field
// keeps its own error until its key comes again; Finish gives the one that
// from_json would throw, the first in field order.
class OtpURLReader final : public global::JSONEvents {
public:
    // Starts on a new ticket, which should be zero (as a new OtpURL is).
    void Start(OtpURL& ticket);

    void Value(const global::JSONValue& value) override;
    void Key(std::string_view key) override;
    void End() override;

    // After the ticket's object has ended: its error, if any, as the text
    // from_json's exception would carry.
    global::Status Finish() const;

    // The fields in the order from_json reads them; a nested record comes
    // just before its members.
    enum Field : unsigned char {
        Type, Issuer, Account, RawSecret, Algorithm, Digits,
        Totp, TotpPeriod, Hotp, HotpCounter,
        AT, ATAddress, ATAuthkey, ATTypeAccount, ATTokenUID,
        PAT, PATGenTime, PATState,
        kFields,
        kNone = kFields,
    };

private:
    void reset(Field f);
    void read(Field f, const global::JSONValue& v);
    void fail(Field f, std::string text);
    void wrongKind(Field f, const global::JSONValue& v, std::string_view expected);

    OtpURL* t_ = nullptr;
    Field pending_ = kNone;  // the field whose key came last
    Field record_ = kNone;   // the nested record being read, if any
    Field last_ = PATState;  // the field of the last key found
    unsigned skip_ = 0;      // depth inside a value that is being skipped
    std::uint32_t failed_ = 0;  // one bit per field with an error
    std::array<std::string, kFields> errors_;
};

}  // namespace parseurl
