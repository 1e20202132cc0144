/*
 * Converts between Time and RFC 3339 text. ParseRFC3339 runs one Reader through date and time,
 * fraction and offset in the order of the text, each step consuming what it accepts and the first
 * failure ending the parse. Ranges of the date and clock are checked only after the whole text has
 * been read, and the local time is then shifted by the offset to give UTC seconds. FormatRFC3339
 * goes the other way, from UTC seconds to the local wall clock.
 */
#include "parseurl/rfc3339.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace parseurl {

namespace {

using namespace std::chrono;

// The layout named in error texts, in the reference-date notation that the
// other tools reading this file print in theirs.
constexpr std::string_view kLayout = "2006-01-02T15:04:05Z07:00";
constexpr int kMaxFractionDigits = 9;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Pads with zeros but never cuts: 7 in width 2 gives "07", and a five-digit year keeps its five
// digits. The value must not be negative, as the sign would be counted and end up behind the
// zeros.
void appendPadded(std::string& out, std::int64_t value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

// Nine fraction digits without their trailing zeros; nanos is not zero.
void appendFraction(std::string& out, std::int64_t nanos)
{
    std::string digits;
    appendPadded(digits, nanos, kMaxFractionDigits);
    // 5'000'000 is padded to "005000000" and cut to "005"; the leading zeros carry the place
    // value.
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.';
    out += digits;
}

void appendOffset(std::string& out, int offsetMinutes)
{
    if (offsetMinutes == 0) {
        out += 'Z';
        return;
    }
    // The sign is taken from the whole offset, since the hours alone lose it: -30 gives "-00:30".
    out += offsetMinutes < 0 ? '-' : '+';
    const int magnitude = std::abs(offsetMinutes);
    appendPadded(out, magnitude / 60, 2);
    out += ':';
    appendPadded(out, magnitude % 60, 2);
}

// Walks the text element by element; on a mismatch it names the element of
// the layout that was expected and the text that was left.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text), rest_(text) {}

    std::string_view Rest() const { return rest_; }

    // Exactly `width` ASCII digits.
    bool Digits(int width, int& value)
    {
        if (rest_.size() < static_cast<std::size_t>(width)) {
            return false;
        }
        int v = 0;
        for (int i = 0; i < width; ++i) {
            const char c = rest_[static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') {
                return false;
            }
            v = v * 10 + (c - '0');
        }
        // value and rest_ change only after all digits have passed, so a failure leaves the text
        // whole for CannotParse to quote.
        value = v;
        rest_.remove_prefix(static_cast<std::size_t>(width));
        return true;
    }

    bool Literal(char c)
    {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }

    global::Error CannotParse(std::string_view element) const { return CannotParseAt(rest_, element); }

    global::Error CannotParseAt(std::string_view unread, std::string_view element) const
    {
        return global::Error::New("parsing time \"" + std::string(text_) + "\" as \"" + std::string(kLayout) +
                                  "\": cannot parse \"" + std::string(unread) + "\" as \"" + std::string(element) +
                                  "\"");
    }

    global::Error Invalid(std::string_view what) const
    {
        return global::Error::New("parsing time \"" + std::string(text_) + "\": " + std::string(what));
    }

private:
    std::string_view text_;
    std::string_view rest_;
};

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int32_t nanos = 0;
    int offsetMinutes = 0;
};

// "2006-01-02T15:04:05": fixed widths, fixed separators.
global::Status readDateTime(Reader& r, Fields& f)
{
    struct Step {
        int* value;
        int width;
        std::string_view element;
        char separator;  // expected after the number, 0 for none
        std::string_view separatorElement;
    };
    // The numbers are only read here; a month of 13 passes and is refused later by checkRanges.
    const Step steps[] = {
        {&f.year, 4, "2006", '-', "-"}, {&f.month, 2, "01", '-', "-"},  {&f.day, 2, "02", 'T', "T"},
        {&f.hour, 2, "15", ':', ":"},   {&f.minute, 2, "04", ':', ":"}, {&f.second, 2, "05", 0, ""},
    };
    for (const Step& s : steps) {
        if (!r.Digits(s.width, *s.value)) {
            return std::unexpected(r.CannotParse(s.element));
        }
        if (s.separator != 0 && !r.Literal(s.separator)) {
            return std::unexpected(r.CannotParse(s.separatorElement));
        }
    }
    return {};
}

// An optional "." with one to nine digits.
global::Status readFraction(Reader& r, Fields& f)
{
    const std::string_view rest = r.Rest();
    // A '.' without a digit after it is left unread and reported by readOffset as part of the
    // zone.
    if (rest.size() < 2 || rest[0] != '.' || rest[1] < '0' || rest[1] > '9') {
        return {};
    }
    r.Literal('.');
    std::int64_t nanos = 0;
    int count = 0;
    int digit = 0;
    while (r.Digits(1, digit)) {
        // Counted before the digit is added, so nanos stays at or below 999'999'999 and fits the
        // 32-bit field.
        if (++count > kMaxFractionDigits) {
            return std::unexpected(r.Invalid("fractional second has more than nine digits"));
        }
        nanos = nanos * 10 + digit;
    }
    // Scales to nanoseconds: ".25" gives 25 after two digits, and seven more factors of ten make
    // 250'000'000.
    for (int i = count; i < kMaxFractionDigits; ++i) {
        nanos *= 10;
    }
    f.nanos = static_cast<std::int32_t>(nanos);
    return {};
}

// "Z" or ±hh:mm.
global::Status readOffset(Reader& r, Fields& f)
{
    if (r.Literal('Z')) {
        f.offsetMinutes = 0;
        return {};
    }
    const std::string_view zone = r.Rest();
    int sign = 0;
    if (r.Literal('+')) {
        sign = 1;
    } else if (r.Literal('-')) {
        sign = -1;
    }
    int hours = 0;
    int minutes = 0;
    // The || chain stops at the first part that fails, and sign 0 means that neither '+' nor '-'
    // was there.
    if (sign == 0 || !r.Digits(2, hours) || !r.Literal(':') || !r.Digits(2, minutes)) {
        // Name the whole zone as the unreadable part, not what is left of it.
        return std::unexpected(r.CannotParseAt(zone, "Z07:00"));
    }
    if (hours >= 24) {
        return std::unexpected(r.Invalid("timezone hour out of range"));
    }
    if (minutes >= 60) {
        return std::unexpected(r.Invalid("timezone minute out of range"));
    }
    // The sign covers the minutes too: "-05:30" gives -330.
    f.offsetMinutes = sign * (hours * 60 + minutes);
    return {};
}

global::Status checkRanges(const Reader& r, const Fields& f)
{
    // Tested before the date is built, so that a bad month is not reported as a bad day.
    if (f.month < 1 || f.month > 12) {
        return std::unexpected(r.Invalid("month out of range"));
    }
    const year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)}, day{static_cast<unsigned>(f.day)}};
    // ok() knows the month lengths and leap years: 2023-02-29 is refused, 2024-02-29 passes.
    if (!date.ok()) {
        return std::unexpected(r.Invalid("day out of range"));
    }
    if (f.hour >= 24) {
        return std::unexpected(r.Invalid("hour out of range"));
    }
    if (f.minute >= 60) {
        return std::unexpected(r.Invalid("minute out of range"));
    }
    // A leap second written as 60 is refused.
    if (f.second >= 60) {
        return std::unexpected(r.Invalid("second out of range"));
    }
    return {};
}

}  // namespace

std::string FormatRFC3339(const Time& t)
{
    // Keep a Nanos outside 0..999'999'999 from producing a malformed fraction.
    const std::int64_t carry = t.Nanos >= 0 ? t.Nanos / kNanosPerSecond : (t.Nanos + 1) / kNanosPerSecond - 1;
    // The carry rounds down, so nanos ends up in 0..999'999'999: a Nanos of -1 gives carry -1 and
    // nanos 999'999'999, one of 1'500'000'000 gives 1 and 500'000'000.
    const std::int64_t nanos = t.Nanos - carry * kNanosPerSecond;
    // The text can only carry whole minutes of offset; the wall clock is
    // shifted by the same truncated offset so the instant reads back intact.
    const int offsetMinutes = t.OffsetSeconds / 60;
    const sys_seconds wall = t.Seconds + seconds{carry} + minutes{offsetMinutes};
    // floor, not a truncating cast, puts times before 1970 on the right day: one second before the
    // epoch is 1969-12-31 with 23:59:59 left for the clock.
    const sys_days date = floor<days>(wall);
    const year_month_day ymd{date};
    const hh_mm_ss clock{wall - date};

    std::string out;
    int y = static_cast<int>(ymd.year());
    if (y < 0) {
        out += '-';
        y = -y;
    }
    appendPadded(out, y, 4);
    out += '-';
    appendPadded(out, static_cast<unsigned>(ymd.month()), 2);
    out += '-';
    appendPadded(out, static_cast<unsigned>(ymd.day()), 2);
    out += 'T';
    appendPadded(out, clock.hours().count(), 2);
    out += ':';
    appendPadded(out, clock.minutes().count(), 2);
    out += ':';
    appendPadded(out, clock.seconds().count(), 2);
    if (nanos != 0) {
        appendFraction(out, nanos);
    }
    appendOffset(out, offsetMinutes);
    return out;
}

global::Result<Time> ParseRFC3339(std::string_view text)
{
    Reader r(text);
    Fields f;
    if (auto st = readDateTime(r, f); !st) {
        return std::unexpected(st.error());
    }
    if (auto st = readFraction(r, f); !st) {
        return std::unexpected(st.error());
    }
    if (auto st = readOffset(r, f); !st) {
        return std::unexpected(st.error());
    }
    if (!r.Rest().empty()) {
        return std::unexpected(r.Invalid("extra text: \"" + std::string(r.Rest()) + "\""));
    }
    if (auto st = checkRanges(r, f); !st) {
        return std::unexpected(st.error());
    }

    // checkRanges has to come first: an invalid date would convert to some other day or to an
    // unspecified one.
    const sys_days date{year{f.year} / month{static_cast<unsigned>(f.month)} / day{static_cast<unsigned>(f.day)}};
    const sys_seconds wall = date + hours{f.hour} + minutes{f.minute} + seconds{f.second};
    Time t;
    // The text holds local time, so the offset is subtracted: 12:00:00+02:00 becomes 10:00:00 UTC.
    t.Seconds = wall - minutes{f.offsetMinutes};
    t.Nanos = f.nanos;
    // Kept so that FormatRFC3339 can write the same offset again.
    t.OffsetSeconds = f.offsetMinutes * 60;
    return t;
}

}  // namespace parseurl
