#include "app/accounts/cardActions.h"

#include <QLabel>
#include <QToolButton>

#include "app/accounts/accountCard.h"
#include "app/accounts/accountList.h"
#include "app/core/service.h"
#include "app/shell/customToolbar.h"
#include "app/shell/generalDialog.h"
#include "app/shell/popup.h"
#include "app/shell/secretClipboard.h"
#include "app/shell/widgets.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// The code the card shows, unless it is a HOTP mask: a HOTP code is shown,
// and copied, only once its next-code button was pressed in this run.
void copyCode(Service& service, const AccountCard* card, const QPointer<PopUp>& copied)
{
    const bool masked = card->kind == "hotp" && !service.hotpStateAt(card->Position()).has_value();
    if (masked || card->code.empty()) {
        return;
    }
    service.secretClipboard().Copy(QString::fromStdString(card->code));
    flashCopiedNotice(copied, service.clock());
}

void nextCode(Service& service, const AccountCard* card, AccountList* list)
{
    service.nextHotpCode(card->Position());
    // The new code and the resting button at once, not at the next tick.
    list->Refresh();
}

void showServerError(Service& service, const AccountCard* card, Window* window)
{
    service.errorPage(true, i18n::T("listotp.fail_response"), card->error, {}, window);
}

void confirmDelete(Service& service, const AccountCard* card, Window* window)
{
    // The ticket itself, not its position: a server-side removal while the
    // question is open moves the rows, and the confirmed one must go.
    store::TicketRef ticket = service.vault().TicketAt(card->Position());
    if (!ticket) {
        return;
    }
    QLabel* question = wrappedLabel(translated("listotp.request_it_department"), Qt::AlignCenter, false);
    question->setObjectName("deleteQuestion");
    ShowConfirmDialog(
        translated("listotp.delete_token"), translated("listotp.yes"), translated("listotp.no"), question,
        [&service, ticket, window](bool confirmed) {
            if (confirmed) {
                service.removeTicket(ticket, true, window);
            }
        },
        window);
}

}  // namespace

void connectCardActions(Service& service, AccountCard* card, AccountList* list, Window* window,
                        const QPointer<PopUp>& copied)
{
    QObject::connect(card->copyButton, &QToolButton::clicked, card,
                     [&service, card, copied] { copyCode(service, card, copied); });
    QObject::connect(card->nextButton, &QToolButton::clicked, card,
                     [&service, card, list] { nextCode(service, card, list); });
    QObject::connect(card->errorButton, &QToolButton::clicked, card,
                     [&service, card, window] { showServerError(service, card, window); });
    QObject::connect(card->deleteButton, &QToolButton::clicked, card,
                     [&service, card, window] { confirmDelete(service, card, window); });
}

}  // namespace app
