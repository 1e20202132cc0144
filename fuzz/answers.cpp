// The answers of the pending-push, removed-tokens and push-answer requests.
// The selector byte picks the reader (bits 0-1) and the status (bit 2: 200
// or 500; bit 3: 404); the rest is the body.
#include "client/pushauth/pushauth.h"
#include "client/removedtokens/removedtokens.h"
#include "client/updatetokens/updatetokens.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Input in = fuzz::splitInput(data, size);
    long code = (in.mode & 4) != 0 ? 500 : 200;
    std::string statusText = code == 500 ? "500 Internal Server Error" : "200 OK";
    if ((in.mode & 8) != 0) {
        code = 404;
        statusText = "404 Not Found";
    }

    switch (in.mode & 3) {
    case 0:
    case 1: {
        auto list = (in.mode & 1) == 0 ? updatetokens::convertPushBody(in.rest, code, statusText)
                                       : removedtokens::convertRTanswer(in.rest, code, statusText);
        if (list && code != 200) {
            fuzz::broken("an answer of another status than 200 gave a list");
        }
        if (!list && list.error().Text().empty()) {
            fuzz::broken("a refused answer without an error text");
        }
        break;
    }
    default: {
        auto answered = pushauth::convertAnswerPushBody(in.rest, code, statusText);
        if (answered.has_value() != (code == 200)) {
            fuzz::broken("the push answer's outcome does not follow its status");
        }
        break;
    }
    }
    return 0;
}
