#include "client/request/answer.h"

#include <algorithm>
#include <vector>

#include "client/request/request.h"
#include "global/jsonread.h"
#include "global/wipe.h"

namespace client {

namespace {

// Turns every integer into a double. Iterative, because an answer may nest
// deeper than the stack allows recursion.
template <class Json>
void numbersToDoubles(Json& root)
{
    std::vector<Json*> pending{&root};
    while (!pending.empty()) {
        Json* v = pending.back();
        pending.pop_back();
        if (v->is_number_integer()) {
            *v = v->template get<double>();
        } else if (v->is_structured()) {
            for (Json& child : *v) {
                pending.push_back(&child);
            }
        }
    }
}

template <class Json>
global::Result<typename Json::object_t> asObject(Json&& value)
{
    if (!value.is_object()) {
        return global::Fail(std::string("cannot read a JSON ") + value.type_name() + " as an object");
    }
    numbersToDoubles(value);
    return std::move(value.template get_ref<typename Json::object_t&>());
}

// The reader's error names the token it stopped in ("...; last read:
// '<token>'"), which in secret content may be an account's otpauth link.
// The rest of the text says what went wrong.
std::string withoutLastToken(std::string text)
{
    if (const size_t cut = text.find("; last read: "); cut != std::string::npos) {
        global::WipeBytes(text.data() + cut, text.size() - cut);
        text.resize(cut);
    }
    return text;
}

}  // namespace

global::Result<Map> ReadAnswer(std::string_view body)
{
    // Only the first value counts. The body is read in place: copies of an
    // answer holding an account's secret would be left unwiped.
    Value value;
    if (auto read = global::ReadJSON(body, value, false); !read) {
        return std::unexpected(read.error());
    }
    return asObject(std::move(value));
}

global::Result<Map> ParseObject(std::string_view text)
{
    Value value;
    if (auto read = global::ReadJSON(text, value, true); !read) {
        return std::unexpected(read.error());
    }
    return asObject(std::move(value));
}

global::Result<SecretMap> ReadSecretObject(std::span<const unsigned char> bytes, bool wholeText)
{
    global::SecretJSON value;
    if (auto read = global::ReadJSON(bytes, value, wholeText); !read) {
        return global::Fail(withoutLastToken(read.error().Text()));
    }
    return asObject(std::move(value));
}

global::Result<SecretMap> ReadSecretObject(std::string_view text, bool wholeText)
{
    return ReadSecretObject(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size()), wholeText);
}

global::Error StatusError(long statusCode, std::string text)
{
    return global::Error::Wrap(std::move(text), ErrServerStatus(), statusCode);
}

global::Error ServerError(const Map& answer, long statusCode, const std::string& fallback)
{
    // An empty message would put an empty error in front of the user.
    const auto it = answer.find("message");
    if (it != answer.end() && it->second.is_string() && !it->second.get_ref<const std::string&>().empty()) {
        return StatusError(statusCode, it->second.get<std::string>());
    }
    return StatusError(statusCode, fallback);
}

global::Error ServerErrorOf(std::string_view body, long statusCode, const std::string& fallback)
{
    const auto answer = ReadAnswer(body);
    if (!answer) {
        return StatusError(statusCode, answer.error().Text());
    }
    return ServerError(*answer, statusCode, fallback);
}

global::Result<List> ConvertListAnswer(std::string_view body, long statusCode, const std::string& status,
                                       std::string_view key)
{
    if (statusCode != 200 && statusCode != 500) {
        return std::unexpected(StatusError(statusCode, status));
    }
    if (statusCode == 500) {
        return std::unexpected(ServerErrorOf(body, statusCode, status));
    }
    auto answer = ReadAnswer(body);
    if (!answer) {
        return std::unexpected(answer.error());
    }
    const auto it = answer->find(std::string(key));
    if (it == answer->end() || !it->second.is_array()) {
        return global::Fail("the server's answer has no \"" + std::string(key) + "\" list");
    }
    return std::move(it->second.get_ref<List&>());
}

void KeepAskedTokens(List& list, const std::vector<std::string>& asked)
{
    std::erase_if(list, [&asked](const Value& element) {
        if (!element.is_object()) {
            return false;
        }
        const auto it = element.find("tokenUID");
        return it != element.end() && it->is_string() &&
               std::find(asked.begin(), asked.end(), it->get_ref<const std::string&>()) == asked.end();
    });
}

}  // namespace client
