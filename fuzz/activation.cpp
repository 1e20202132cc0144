// The answer to an activation request, read as the add-account flow reads
// it: the answer's JSON, the sealed content under the link's key, then the
// otpauth link inside. The selector byte picks the status (bits 0-1: 200,
// 500, 404), whether the link carried a key (bit 2), and whether the rest is
// the whole answer body or the content that the server seals (bit 3, which
// reaches the content's reader past the AES-GCM tag check).
#include <nlohmann/json.hpp>

#include "client/zorticket/zorclient.h"
#include "fuzzinput.h"
#include "parseurl/parseOtpauthURL.h"
#include "tests/support/sealed.h"

namespace {

// The link's content key, and the nonce every input is sealed under, so a
// run is repeatable.
const std::vector<unsigned char> kContentKey{0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                             0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
const std::vector<unsigned char> kNonce{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

struct Status {
    long code;
    const char* text;
};
constexpr Status kStatuses[] = {{200, "200 OK"}, {500, "500 Internal Server Error"}, {404, "404 Not Found"},
                                {200, "200 OK"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Input in = fuzz::splitInput(data, size);
    const Status status = kStatuses[in.mode & 3];
    const bool withKey = (in.mode & 4) != 0;
    const bool sealedContent = (in.mode & 8) != 0;

    std::string body;
    if (sealedContent) {
        body = nlohmann::json{{"mobileauth", testsupport::seal(kContentKey, in.rest, kNonce).Text()}}.dump();
    } else {
        body = std::string(in.rest);
    }
    auto content = zorticket::convertBody(body, status.code, status.text,
                                          withKey || sealedContent ? testsupport::linkKey(kContentKey) : std::string());
    if (!content) {
        if (content.error().Text().empty()) {
            fuzz::broken("a refused answer without an error text");
        }
        return 0;
    }
    if (status.code != 200) {
        fuzz::broken("an answer of another status than 200 gave an account");
    }
    // The add-account flow adds the address and hands the map on.
    (*content)["address"] = "https://otp.example";
    (void)parseurl::ParseOtpauthURL(*content);
    return 0;
}
