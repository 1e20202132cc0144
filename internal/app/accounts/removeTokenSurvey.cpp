// The removed-tokens sync: once per start, after the PIN opened data.cfg,
// every server that issued a token is asked which of them it has withdrawn,
// and those accounts are deleted here too. One worker per server; each
// deletion saves data.cfg and updates the page like the user's own does.

#include <QPointer>
#include <algorithm>

#include "app/core/service.h"
#include "client/removedtokens/removedtokens.h"
#include "app/shell/window.h"
#include "global/log.h"

namespace app {
namespace {

// The log takes one line per event; a server's message may hold breaks.
std::string oneLine(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// The "tokenUID" text of one answer element; empty for anything that names
// no token (not an object, missing, not a string).
std::string tokenUIDOf(const nlohmann::json& element)
{
    if (!element.is_object()) {
        return {};
    }
    const auto it = element.find("tokenUID");
    if (it == element.end() || !it->is_string()) {
        return {};
    }
    return it->get<std::string>();
}

}  // namespace

void Service::removeTokenSurvey(Window* window)
{
    for (auto& [address, tokenUIDs] : vault_.MapTokenUIDsAccount()) {
        removeAccount(address, std::move(tokenUIDs), window);
    }
}

void Service::removeAccount(const std::string& address, std::vector<std::string> tokenUIDs, Window* window)
{
    // The worker only passes the window on; the page work that uses it runs
    // on the GUI thread and checks it there.
    QPointer<Window> target(window);
    workers().Start([this, address, tokenUIDs = std::move(tokenUIDs), target](std::stop_token stop) {
        const auto removed = removedtokens::RemovedTokens{}.RemoveTokensRequest(address, tokenUIDs, stop);
        if (!removed) {
            // Cut short at shutdown: nothing went wrong with the server.
            if (!stop.stop_requested()) {
                global::Log(oneLine("getRemovedTokens " + address + ": " + removed.error().Text()));
            }
            return;
        }
        // Each token is looked up afresh: the removals before it moved the
        // positions.
        for (const auto& element : *removed) {
            if (stop.stop_requested()) {
                return;
            }
            removeTokenUID(address, tokenUIDOf(element), target.data());
        }
    });
}

}  // namespace app
