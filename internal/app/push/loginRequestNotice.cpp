/*
 * Gathers the issuer, read from the ticket through the vault, and the server's host, and passes
 * both to the window's notice with the popup.
 */
#include "app/push/loginRequestNotice.h"

#include <QUrl>
#include <mutex>

#include "app/core/service.h"
#include "app/shell/loginNotice.h"
#include "app/shell/popup.h"
#include "app/shell/window.h"

namespace app {
namespace {

// The host of a server address; the address itself when it names none.
QString hostOf(const std::string& address)
{
    const QString text = QString::fromStdString(address);
    const QString host = QUrl(text).host();
    // An address without a scheme, such as "server/api", parses as a path alone, so its host is
    // empty and the whole text is returned.
    return host.isEmpty() ? text : host;
}

}  // namespace

void NoticeLoginRequest(Service& service, const store::TicketRef& ticket, const std::string& address, PopUp* popup,
                        Window* window)
{
    if (!ticket || popup == nullptr || window == nullptr) {
        return;
    }
    // The lambda returns the issuer by value, so no reference into the ticket outlives the read.
    const std::string issuer =
        service.vault().ReadTicket(ticket, [](const parseurl::OtpURL& t) { return t.Issuer; });
    window->Notice().Show(popup, QString::fromStdString(issuer), hostOf(address));
}

}  // namespace app
