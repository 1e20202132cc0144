#include "global/jsonout.h"

#include <memory>

namespace global {

namespace {

// Receives nlohmann's output and writes it escaped into a wiping buffer, so
// no intermediate text exists. Outside strings compact JSON never contains
// "<", ">" or "&", so escaping them everywhere only touches string contents.
class EscapingOutput : public nlohmann::detail::output_adapter_protocol<char> {
public:
    explicit EscapingOutput(SecretString& out) : out_(out) {}

    void write_character(char c) override { put(c); }
    void write_characters(const char* s, std::size_t length) override
    {
        for (std::size_t i = 0; i < length; ++i) {
            put(s[i]);
        }
    }

private:
    void put(char c)
    {
        switch (c) {
        case '<': out_.append("\\u003c"); break;
        case '>': out_.append("\\u003e"); break;
        case '&': out_.append("\\u0026"); break;
        default: out_.push_back(c);
        }
    }

    SecretString& out_;
};

template <class Json>
SecretString dump(const Json& value)
{
    SecretString out;
    nlohmann::detail::serializer<Json> s(std::make_shared<EscapingOutput>(out), ' ',
                                         nlohmann::detail::error_handler_t::replace);
    s.dump(value, false, false, 0);
    return out;
}

}  // namespace

std::string DumpJSON(const nlohmann::ordered_json& value)
{
    const SecretString text = dump(value);
    return std::string(text.data(), text.size());
}

SecretString DumpJSON(const SecretJSON& value)
{
    return dump(value);
}

}  // namespace global
