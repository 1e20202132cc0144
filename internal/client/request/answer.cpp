#include "client/request/answer.h"

#include <vector>

#include "global/jsonread.h"

namespace client {

namespace {

// Turns every integer into a double. Iterative, because an answer may nest
// deeper than the stack allows recursion.
void numbersToDoubles(Value& root)
{
    std::vector<Value*> pending{&root};
    while (!pending.empty()) {
        Value* v = pending.back();
        pending.pop_back();
        if (v->is_number_integer()) {
            *v = v->get<double>();
        } else if (v->is_structured()) {
            for (Value& child : *v) {
                pending.push_back(&child);
            }
        }
    }
}

global::Result<Map> asObject(Value&& value)
{
    if (!value.is_object()) {
        return global::Fail(std::string("cannot read a JSON ") + value.type_name() + " as an object");
    }
    numbersToDoubles(value);
    return std::move(value.get_ref<Map&>());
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

global::Error ServerError(const Map& answer, const std::string& fallback)
{
    // An empty message would put an empty error in front of the user.
    const auto it = answer.find("message");
    if (it != answer.end() && it->second.is_string() && !it->second.get_ref<const std::string&>().empty()) {
        return global::Error::New(it->second.get<std::string>());
    }
    return global::Error::New(fallback);
}

global::Result<List> ConvertListAnswer(std::string_view body, long statusCode, const std::string& status,
                                       std::string_view key)
{
    if (statusCode != 200 && statusCode != 500) {
        return global::Fail(status);
    }
    auto answer = ReadAnswer(body);
    if (!answer) {
        return std::unexpected(answer.error());
    }
    if (statusCode == 500) {
        return std::unexpected(ServerError(*answer, status));
    }
    const auto it = answer->find(std::string(key));
    if (it == answer->end() || !it->second.is_array()) {
        return global::Fail("the server's answer has no \"" + std::string(key) + "\" list");
    }
    return std::move(it->second.get_ref<List&>());
}

}  // namespace client
