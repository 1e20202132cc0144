/*
 * Builds a JSON tree by letting nlohmann's parser send its events through a depth counter into
 * nlohmann's own tree builder. Both ReadJSON overloads only choose how the input is read;
 * readWith() does the rest and turns exceptions into a failed Status. The result is moved to the
 * caller's `out` at the very end, so a failed read leaves `out` as it was.
 */
#include "global/jsonread.h"

#include <string>

#include "global/secretinput.h"

namespace global {
namespace {

// nlohmann's own value builder, stopped at the first array or object that
// would nest deeper than the limit, before that level is built.
template <class Json>
class DepthLimitedBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    // The `true` lets the tree builder throw on errors, which the catch in readWith() depends on
    // for its error text.
    explicit DepthLimitedBuilder(Json& result) : dom_(result, true) {}

    bool TooDeep() const { return tooDeep_; }

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool key(string_t& v) { return dom_.key(v); }
    // enter() runs first, and its false skips dom_ and makes the parser stop.
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool end_object()
    {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array()
    {
        --depth_;
        return dom_.end_array();
    }
    // A template because the parser passes different exception types; dom_ throws the one it gets.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e)
    {
        return dom_.parse_error(position, token, e);
    }

private:
    // Succeeds for levels 1 to 64. The 65th sets tooDeep_ and leaves depth_ alone, as no matching
    // end event will follow.
    bool enter()
    {
        if (depth_ == kMaxJSONDepth) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::size_t depth_ = 0;
    // Tells a stop at the limit from any other false result of the parser.
    bool tooDeep_ = false;
};

template <class Json, class Input>
Status readWith(Input&& input, Json& out, bool wholeText)
{
    // Declared before the builder, which writes into it by reference.
    Json value;
    try {
        DepthLimitedBuilder<Json> builder(value);
        nlohmann::detail::parser<Json, std::decay_t<Input>> parser(std::forward<Input>(input));
        // `wholeText` is the parser's strict flag: it then demands the end of the input after the
        // value.
        if (!parser.sax_parse(&builder, wholeText)) {
            if (builder.TooDeep()) {
                return Fail("JSON nests deeper than " + std::to_string(kMaxJSONDepth) + " levels");
            }
            return Fail("JSON cannot be read");  // errors throw; this is not reached
        }
    } catch (const nlohmann::json::exception& e) {
        return Fail(JSONErrorText(e));
    }
    out = std::move(value);
    return {};
}

}  // namespace

std::string JSONErrorText(const nlohmann::json::exception& e)
{
    // A view into the exception's own message, so the result is copied into a string before
    // returning. A message without the bracketed prefix is kept whole.
    std::string_view text = e.what();
    if (text.starts_with("[")) {
        if (const size_t end = text.find("] "); end != std::string_view::npos) {
            text.remove_prefix(end + 2);
        }
    }
    return std::string(text);
}

Status ReadJSON(std::string_view text, nlohmann::json& out, bool wholeText)
{
    return readWith(nlohmann::detail::input_adapter(text.data(), text.data() + text.size()), out, wholeText);
}

Status ReadJSON(std::span<const unsigned char> bytes, SecretJSON& out, bool wholeText)
{
    // SecretInput makes SecretChar the parser's character type, which selects the wiping allocator
    // for its token bytes.
    return readWith(SecretInput(bytes.data(), bytes.data() + bytes.size()), out, wholeText);
}

}  // namespace global
