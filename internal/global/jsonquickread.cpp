/*
 * Walks the bytes once by recursive descent and reports what it finds as events, giving up at the
 * first thing outside its subset. value() looks at one byte to choose a method, and object() and
 * array() call value() again for what they hold. All methods share the cursor p_: each starts on
 * the first byte of its item and, on success, leaves p_ just past the last. A false is passed
 * straight up without restoring p_ or taking back events, so a reader that has failed cannot be
 * resumed.
 */
#include "global/jsonquickread.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "global/jsonread.h"
#include "global/wipe.h"

namespace global {
namespace {

// Eighteen nines stay below 2^63 (about 9.22e18), so an accepted number fits std::int64_t and can
// be negated without overflow.
constexpr int kMaxIntegerDigits = 18;  // below 2^63 whatever the digits

// Bytes that stand for themselves inside a string: printable ASCII but the
// quote and the backslash.
constexpr std::array<bool, 256> makePlainMap()
{
    // Starts all false, so control bytes and everything from 0x80 up stop the scan in string().
    // DEL (0x7F) counts as plain, since JSON requires escapes only below 0x20.
    std::array<bool, 256> map{};
    for (int c = 0x20; c < 0x80; ++c) {
        map[c] = c != '"' && c != '\\';
    }
    return map;
}
constexpr auto kPlain = makePlainMap();

class QuickReader {
public:
    // Keeps pointers and a reference, not copies: the bytes and `events` must outlive the reader.
    QuickReader(std::span<const unsigned char> bytes, JSONEvents& events)
        : p_(bytes.data()), end_(bytes.data() + bytes.size()), events_(events)
    {
    }

    bool Read(bool wholeText)
    {
        if (!value()) {
            return false;
        }
        // For "1 x" the event for 1 is given either way; the x makes the result false only when
        // `wholeText` is set.
        if (wholeText) {
            skipSpace();
            return p_ == end_;
        }
        return true;
    }

private:
    bool value()
    {
        skipSpace();
        if (p_ == end_) {
            return false;
        }
        switch (*p_) {
        case '{':
            return object();
        case '[':
            return array();
        case '"': {
            JSONValue v;
            v.kind = JSONValue::Kind::String;
            if (!string(v.text)) {
                return false;
            }
            // The text may lie in buffer_, which the next string() call clears, so it is handed
            // over before anything else is read.
            events_.Value(v);
            return true;
        }
        case 't':
            return literal("true", JSONValue::Kind::Boolean, true);
        case 'f':
            return literal("false", JSONValue::Kind::Boolean, false);
        case 'n':
            return literal("null", JSONValue::Kind::Null, false);
        // Any other byte lands here too; number() refuses it because it finds no digit.
        default:
            return number();
        }
    }

    bool object()
    {
        if (!enter(JSONValue::Kind::Object)) {
            return false;
        }
        // The empty object is handled before the loop, which insists on a key. That also refuses a
        // trailing comma: after the comma in {"a":1,} the loop meets "}" instead of a quote.
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            return leave();
        }
        for (;;) {
            std::string_view key;
            skipSpace();
            if (p_ == end_ || *p_ != '"' || !string(key)) {
                return false;
            }
            // Must come before value(): a string inside the value would overwrite a key that was
            // decoded into buffer_.
            events_.Key(key);
            skipSpace();
            if (p_ == end_ || *p_ != ':') {
                return false;
            }
            ++p_;
            if (!value()) {
                return false;
            }
            skipSpace();
            if (p_ == end_) {
                return false;
            }
            if (*p_ == '}') {
                return leave();
            }
            if (*p_++ != ',') {
                return false;
            }
        }
    }

    bool array()
    {
        if (!enter(JSONValue::Kind::Array)) {
            return false;
        }
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            return leave();
        }
        // In "[1,]" the value() call after the comma meets "]", which number() refuses.
        for (;;) {
            if (!value()) {
                return false;
            }
            skipSpace();
            if (p_ == end_) {
                return false;
            }
            if (*p_ == ']') {
                return leave();
            }
            if (*p_++ != ',') {
                return false;
            }
        }
    }

    // At the opening bracket. The level at the limit is left to nlohmann's
    // reader, which words the error.
    bool enter(JSONValue::Kind kind)
    {
        // depth_ counts the containers now open, so the 64th is entered and the 65th is not. This
        // also bounds the recursion through value().
        if (depth_ == kMaxJSONDepth) {
            return false;
        }
        ++depth_;
        ++p_;
        JSONValue v;
        v.kind = kind;
        events_.Value(v);
        return true;
    }

    // At the closing bracket.
    bool leave()
    {
        // Undoes the count of enter(), so siblings do not add up: [[],[]] reaches depth 2, not 3.
        ++p_;
        --depth_;
        events_.End();
        return true;
    }

    bool literal(std::string_view word, JSONValue::Kind kind, bool truth)
    {
        // The length is compared first so that the text comparison cannot read past end_.
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(reinterpret_cast<const char*>(p_), word.size()) != word) {
            return false;
        }
        p_ += word.size();
        JSONValue v;
        v.kind = kind;
        v.boolean = truth;
        events_.Value(v);
        return true;
    }

    // -?(0|[1-9][0-9]*) of at most 18 digits: nlohmann gives a negative one
    // as a signed integer, any other as an unsigned one.
    bool number()
    {
        const bool negative = *p_ == '-';
        if (negative) {
            ++p_;
        }
        const unsigned char* first = p_;
        // A very long run of digits wraps around here, which is well defined for unsigned values;
        // the digit count then refuses it.
        std::uint64_t n = 0;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            n = n * 10 + static_cast<unsigned>(*p_ - '0');
            ++p_;
        }
        const auto digits = p_ - first;
        // The zero test must come first: after a lone "-" at the end of input, `first` equals end_
        // and may not be read. "0" passes, "007" does not, and "-0" becomes an Integer 0.
        if (digits == 0 || digits > kMaxIntegerDigits || (*first == '0' && digits > 1)) {
            return false;
        }
        // Without this test "1.5" would be reported as 1 when `wholeText` is false, as nobody
        // would look at the rest.
        if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) {
            return false;
        }
        JSONValue v;
        if (negative) {
            v.kind = JSONValue::Kind::Integer;
            v.integer = -static_cast<std::int64_t>(n);
        } else {
            v.kind = JSONValue::Kind::Unsigned;
            v.unsignedValue = n;
        }
        events_.Value(v);
        return true;
    }

    // At the opening quote. Text without escapes is given in place; text
    // with them is decoded into the wiping buffer.
    bool string(std::string_view& out)
    {
        const unsigned char* first = ++p_;
        bool escaped = false;
        // Ends the life of any view into buffer_ given out earlier.
        buffer_.clear();
        for (;;) {
            const unsigned char* from = p_;
            const unsigned char* at = p_;  // a local, so it stays in a register
            while (at != end_ && kPlain[*at]) {
                ++at;
            }
            p_ = at;
            // Once buffer_ is in use, every later run must be copied into it. For ab\ncd the
            // backslash saves "ab", escape() adds the line feed, and the next round appends "cd".
            if (escaped) {
                buffer_.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(p_ - from));
            }
            if (p_ == end_) {
                return false;
            }
            const unsigned char c = *p_;
            if (c == '"') {
                if (escaped) {
                    out = std::string_view(buffer_.data(), buffer_.size());
                } else {
                    out = std::string_view(reinterpret_cast<const char*>(first), static_cast<std::size_t>(p_ - first));
                }
                ++p_;
                return true;
            }
            // JSON allows control bytes in a string only as escapes.
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (!escaped) {
                    buffer_.assign(reinterpret_cast<const char*>(first), static_cast<std::size_t>(p_ - first));
                    escaped = true;
                }
                if (!escape()) {
                    return false;
                }
                continue;
            }
            // A multi-byte character.
            from = p_;
            if (!utf8()) {
                return false;
            }
            // Without escapes nothing is copied: the character already lies between `first` and
            // p_.
            if (escaped) {
                buffer_.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(p_ - from));
            }
        }
    }

    // At the backslash: appends what the escape stands for.
    bool escape()
    {
        // The backslash and the byte after it must both be present.
        if (end_ - p_ < 2) {
            return false;
        }
        const unsigned char c = p_[1];
        p_ += 2;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            buffer_.push_back(static_cast<char>(c));
            return true;
        case 'b':
            buffer_.push_back('\b');
            return true;
        case 'f':
            buffer_.push_back('\f');
            return true;
        case 'n':
            buffer_.push_back('\n');
            return true;
        case 'r':
            buffer_.push_back('\r');
            return true;
        case 't':
            buffer_.push_back('\t');
            return true;
        case 'u':
            return codePoint();
        default:
            return false;
        }
    }

    // After "\u": four hex digits of a code point outside the surrogates,
    // appended as UTF-8.
    bool codePoint()
    {
        if (end_ - p_ < 4) {
            return false;
        }
        unsigned cp = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char h = *p_++;
            unsigned d = 0;
            if (h >= '0' && h <= '9') {
                d = h - '0';
            } else if (h >= 'a' && h <= 'f') {
                d = h - 'a' + 10;
            } else if (h >= 'A' && h <= 'F') {
                d = h - 'A' + 10;
            } else {
                return false;
            }
            // Each digit shifts the earlier ones up four bits: 00e9 ends as 0xE9, which is then
            // written as the two bytes C3 A9; 20AC takes three, E2 82 AC.
            cp = cp << 4 | d;
        }
        // Half of a surrogate pair has no UTF-8 form of its own, and pairs are not joined here.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            buffer_.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            buffer_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            buffer_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            buffer_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        return true;
    }

    // At the first byte of a multi-byte character: the well-formed UTF-8
    // of RFC 3629, the ranges nlohmann's reader checks.
    bool utf8()
    {
        const unsigned char c = *p_;
        // lo and hi bound the second byte, where some lead bytes are stricter: E0 and F0 exclude
        // overlong forms, ED excludes surrogates, F4 excludes anything above U+10FFFF. The loop
        // step resets them to 80..BF for later bytes.
        unsigned char lo = 0x80, hi = 0xBF;
        int more = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Needs the lead byte and `more` others: with `more` at 2, three bytes left are enough and
        // two are not.
        if (end_ - p_ <= more) {
            return false;
        }
        ++p_;
        for (int i = 0; i < more; ++i, ++p_, lo = 0x80, hi = 0xBF) {
            if (*p_ < lo || *p_ > hi) {
                return false;
            }
        }
        return true;
    }

    void skipSpace()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) {
            ++p_;
        }
    }

    const unsigned char* p_;
    const unsigned char* end_;
    JSONEvents& events_;
    // Objects and arrays entered and not yet left.
    std::size_t depth_ = 0;
    // Holds the decoded text of the latest string that had escapes, reused from one string to the
    // next.
    SecretString buffer_;
};

}  // namespace

// Builds a new reader for each call, so no depth or decoded text carries over.
bool QuickReadJSONEvents(std::span<const unsigned char> bytes, JSONEvents& events, bool wholeText)
{
    return QuickReader(bytes, events).Read(wholeText);
}

}  // namespace global
