// The text the user sees for an error, in both interface languages.

#include "app/core/errorText.h"

#include <gtest/gtest.h>

#include "client/request/answer.h"
#include "client/request/request.h"
#include "tests/support/languageguard.h"

namespace app {
namespace {

using global::Error;

// The expected text is the translated line, a newline and the error's own text, which is the same
// in both languages. A cancelled request or an error that is no network failure shows its text
// alone.
TEST(ErrorText, NetworkFailuresStartWithALineInTheInterfaceLanguage)
{
    const std::string refused = "Post \"http://127.0.0.1:9/register\": Failed to connect to 127.0.0.1 port 9";
    // Used bare and again inside a wrapping error below, so the status must be found through the
    // extra layer: both cases expect the line with 503.
    const Error status = client::StatusError(503, "503 Service Unavailable");
    struct Case {
        const char* name;
        Error err;
        const char* en;  // the first line; none: the text alone
        const char* ru;
    };
    const Case cases[] = {
        {"cannot connect", Error::Wrap(refused, client::ErrCannotConnect()), "Could not connect to the server",
         "Не удалось подключиться к серверу"},
        {"time-out", Error::Wrap("Post \"x\": Operation timed out", client::ErrTimedOut()),
         "The server did not answer in time", "Сервер не ответил вовремя"},
        {"certificate", Error::Wrap("Post \"x\": SSL certificate problem", client::ErrCertificate()),
         "The server's certificate was refused", "Сертификат сервера отклонён"},
        {"status", status, "The server answered with an error (status 503)", "Сервер ответил ошибкой (код 503)"},
        {"server's message", client::ServerError({{"message", "request ID already used"}}, 500, "500"),
         "The server answered with an error (status 500)", "Сервер ответил ошибкой (код 500)"},
        {"wrapped by another layer", Error::Wrap("updating: " + status.Text(), status),
         "The server answered with an error (status 503)", "Сервер ответил ошибкой (код 503)"},
        {"cancelled", Error::Wrap("Post \"x\": context canceled", client::ErrCanceled()), nullptr, nullptr},
        {"not a network failure", Error::New("invalid padding"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        for (const auto& [language, line] : {std::pair{"en", c.en}, std::pair{"ru", c.ru}}) {
            // Must stay alive across the ErrorText call, which words its line in the language set
            // at that moment.
            testsupport::ScopedLanguage guard(language);
            // The null check comes first because a std::string may not be built from a null
            // pointer. The 503 case in English gives "The server answered with an error (status
            // 503)", a newline, then the error's text.
            const std::string expected = line ? std::string(line) + "\n" + c.err.Text() : c.err.Text();
            EXPECT_EQ(ErrorText(c.err), expected) << c.name << ", " << language;
        }
    }
}

}  // namespace
}  // namespace app
