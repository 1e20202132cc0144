/*
 * Turns the activation answer into an OtpURL ticket. ParseOtpauthURL first checks that the
 * answer's fields are texts, then cuts the link into scheme, type, label and query, working on
 * views into the answer. It fills in defaults, lets parseLabel set issuer and account, and hands
 * the query piece by piece to applyParameter, so a parameter overrides a default or the label's
 * issuer. Once parameters are being applied, an error leaves through refuse, which wipes the
 * secret and the authkey.
 */
#include "parseurl/parseOtpauthURL.h"

#include <charconv>
#include <optional>
#include <string>

#include "global/textcase.h"
#include "global/wipe.h"
#include "i18n/i18n.h"
#include "parseurl/quote.h"
#include "parseurl/unescape.h"
#include "parseurl/utf8.h"

namespace parseurl {
namespace {

using global::Error;
using global::Fail;

// Takes a decoded code point, not a byte: 0x85 and 0xA0 also occur as trailing bytes inside UTF-8
// letters, for instance U+00E0 is the bytes C3 A0.
bool isSpace(char32_t r)
{
    switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return r >= 0x2000 && r <= 0x200A;
    }
}

// `text` without leading and trailing white space of any script.
std::string_view trimSpace(std::string_view text)
{
    // Starting with begin past the last byte and end at 0 makes a text of nothing but spaces fail
    // begin < end and come out empty. For "  ab " begin stops at 2 and end at 4, so two bytes from
    // offset 2 are returned.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Rune rune = DecodeRune(text.substr(i));
        if (!isSpace(rune.value)) {
            begin = std::min(begin, i);
            end = i + rune.width;
        }
        i += rune.width;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

// The text under `key`, read in place (the link holds the secret and the
// authkey is one): nothing when it is missing or not a string.
std::optional<std::string_view> textField(const Answer& answer, const char* key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || !it->second.is_string()) {
        return std::nullopt;
    }
    // get_ref gives a reference to the stored string, so the view points into the answer and is
    // valid only while the answer lives unchanged.
    const auto& text = it->second.get_ref<const global::SecretString&>();
    return std::string_view(text.data(), text.size());
}

// Tells a missing optional field from one of the wrong kind, since textField gives nothing for
// both. A null member counts as present.
bool hasField(const Answer& answer, const char* key)
{
    return answer.find(key) != answer.end();
}

// A refused delivery's ticket may already hold its secrets.
std::unexpected<Error> refuse(OtpURL& ticket, Error error)
{
    global::Wipe(ticket.RawSecret);
    global::Wipe(ticket.AT.Authkey);
    return std::unexpected(std::move(error));
}

std::unexpected<Error> badField(const std::string& key)
{
    return Fail("invalid data: field " + Quote(key) + " is missing or not a string");
}

// An unsigned decimal 64-bit number: digits only, no sign, no overflow.
std::optional<std::uint64_t> parseUint(std::string_view text)
{
    std::uint64_t value = 0;
    // from_chars stops at the first character that is no digit and still reports success, so end
    // must be compared too: "30s" stops at 's' and is refused. A number above 2^64-1 sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() < '0' || text.front() > '9' || ec != std::errc{} ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Applies one "key=value" piece of the query to the ticket.
global::Status applyParameter(OtpURL& ticket, std::string_view piece, bool pushAccount)
{
    const std::size_t eq = piece.find('=');
    // Without '=' eq is npos, and substr then takes the whole piece as the key, with an empty
    // value. The key is compared as written, without percent-decoding.
    const std::string_view key = piece.substr(0, eq);
    const std::string_view raw = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    auto value = PathUnescape(raw);
    if (!value) {
        return std::unexpected(Error::Wrap("invalid value: " + value.error().Text(), value.error()));
    }
    if (key == "algorithm") {
        ticket.Algorithm = global::ToUpper(*value);
        return {};
    }
    if (key == "issuer") {
        ticket.Issuer = *value;
        return {};
    }
    if (key == "secret") {
        global::Wipe(ticket.RawSecret);  // a repeated secret replaces the earlier one
        ticket.RawSecret = global::ToUpper(*value);
        global::Wipe(*value);
        return {};
    }
    if (key != "digits" && key != "period" && key != "counter") {
        return Fail("invalid parameter " + Quote(key));
    }
    const auto number = parseUint(*value);
    if (!number) {
        return Fail("invalid integer value " + Quote(*value));
    }
    if (key == "digits") {
        ticket.Digits = static_cast<std::int64_t>(*number);
    } else if (key == "period") {
        ticket.Totp.Period = static_cast<std::int64_t>(*number);
    } else {
        ticket.Hotp.Counter = *number;
    }
    ticket.PAT = PushAuthTicket{};
    ticket.PAT.State = pushAccount ? StatePushReady : StateOrdinary;
    return {};
}

}  // namespace

global::Status parseLabel(OtpURL& ticket, std::string_view label)
{
    // Decoding comes before the split, so a colon written as %3A separates issuer and account too.
    // The views below point into decoded.
    auto decoded = PathUnescape(label);
    if (!decoded) {
        return std::unexpected(decoded.error());
    }
    std::string_view account = *decoded;
    // Only the first colon splits: "A:b:c" gives issuer "A" and account "b:c". Without a colon
    // ticket.Issuer keeps its value.
    if (const std::size_t colon = account.find(':'); colon != std::string_view::npos) {
        const std::string_view issuer = trimSpace(account.substr(0, colon));
        if (issuer.empty()) {
            return Fail(i18n::T("parseurl.empty_issuer"));
        }
        ticket.Issuer = std::string(issuer);
        account.remove_prefix(colon + 1);
    }
    account = trimSpace(account);
    if (account.empty()) {
        return Fail(i18n::T("parseurl.empty_name"));
    }
    ticket.Account = std::string(account);
    return {};
}

global::Result<OtpURL> ParseOtpauthURL(const Answer& answer)
{
    const auto link = textField(answer, "otp");
    const auto address = textField(answer, "address");
    const auto type = textField(answer, "type");
    if (!link) {
        return badField("otp");
    }
    if (!address) {
        return badField("address");
    }
    if (!type) {
        return badField("type");
    }
    const auto tokenUID = textField(answer, "tokenUID");
    const auto authkey = textField(answer, "authkey");
    if (!tokenUID && hasField(answer, "tokenUID")) {
        return badField("tokenUID");
    }
    if (!authkey && hasField(answer, "authkey")) {
        return badField("authkey");
    }

    std::string_view body = *link;
    if (const std::size_t sep = body.find("://"); sep != std::string_view::npos) {
        if (body.substr(0, sep) != "otpauth") {
            return Fail(i18n::T("parseurl.fail_format_data"));
        }
        body.remove_prefix(sep + 3);
    }
    const std::size_t mark = body.find('?');
    std::string_view path = body.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view{} : body.substr(mark + 1);
    if (path.starts_with("//")) {
        path.remove_prefix(2);
    }
    // The first slash ends the type; further ones belong to the label. In "totp/A:b" slash is 4. A
    // leading slash means an empty type, and one at the very end an empty label; both are refused.
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) {
        return Fail("invalid type/label");
    }

    OtpURL ticket;
    ticket.Type = global::ToLower(path.substr(0, slash));
    ticket.Algorithm = "SHA1";
    ticket.Digits = 6;
    ticket.Totp.Period = 30;
    if (auto labelled = parseLabel(ticket, path.substr(slash + 1)); !labelled) {
        return std::unexpected(Error::Wrap("invalid label: " + labelled.error().Text(), labelled.error()));
    }
    if (query.empty()) {
        return ticket;
    }

    if (authkey) {
        ticket.AT.Authkey.assign(*authkey);  // copied in place: no temporary holds the key
    }
    if (tokenUID) {
        ticket.AT.TokenUID.assign(*tokenUID);
    }
    ticket.AT.Address.assign(*address);
    ticket.AT.TypeAccount.assign(*type);
    const bool pushAccount = ReadAccountKind(*type) == AccountKind::Push;
    std::size_t start = 0;
    while (true) {
        // With no further '&' amp is npos, and amp - start is larger than what is left, so substr
        // stops at the end of the query. A trailing '&' yields one last empty piece, whose empty
        // key applyParameter refuses.
        const std::size_t amp = query.find('&', start);
        if (auto applied = applyParameter(ticket, query.substr(start, amp - start), pushAccount); !applied) {
            return refuse(ticket, applied.error());
        }
        if (amp == std::string_view::npos) {
            break;
        }
        start = amp + 1;
    }
    return ticket;
}

}  // namespace parseurl
