#include "app/core/errorText.h"

#include "client/request/request.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// The first line for a network failure, or nothing. A request's error
// wraps at most one of the kinds.
std::string failureLine(const global::Error& err)
{
    if (err.Is(client::ErrServerStatus())) {
        std::string line = i18n::T("net.status");
        const long status = err.Number().value_or(0);
        if (const size_t at = line.find("{status}"); at != std::string::npos) {
            line.replace(at, 8, std::to_string(status));
        }
        return line;
    }
    if (err.Is(client::ErrTimedOut())) {
        return i18n::T("net.timeout");
    }
    if (err.Is(client::ErrCertificate())) {
        return i18n::T("net.certificate");
    }
    if (err.Is(client::ErrCannotConnect())) {
        return i18n::T("net.connect");
    }
    return {};
}

}  // namespace

std::string ErrorText(const global::Error& err)
{
    const std::string line = failureLine(err);
    return line.empty() ? err.Text() : line + "\n" + err.Text();
}

}  // namespace app
