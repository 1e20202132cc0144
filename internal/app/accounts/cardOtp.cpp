// What an account card holds for its ticket's kind, refilled at every
// refresh of the list.

#include <QLabel>
#include <QToolButton>

#include "app/accounts/accountCard.h"
#include "app/accounts/timeBar.h"
#include "app/core/liveCercleTime.h"
#include "app/core/serverStatus.h"
#include "app/core/service.h"

namespace app {
namespace {

QColor toQColor(const Color& c) { return QColor(c.R, c.G, c.B, c.A); }

}  // namespace

void Service::cardOtp(std::int64_t position, const std::string& code, const CardData& data, AccountCard* card)
{
    const std::string& kind = data.Type;
    card->code = code;
    card->kind = kind;
    card->error.reset();
    card->SetAccount(QString::fromStdString(data.Account));

    if (checkTypeAccount(position)) {
        const StateColor state = checkColorState(position);
        card->dot->SetColour(toQColor(state.color));
        card->dot->SetStatusText(QString::fromStdString(serverStatusText(state)));
        card->error = state.err;
        QList<QWidget*> shown{card->dot, card->deleteButton, card->accountLabel};
        if (state.err) {
            shown.append(card->errorButton);
        }
        card->ShowOnly(shown);
    } else if (kind == "totp") {
        card->copyButton->setEnabled(true);
        QList<QWidget*> shown{card->copyButton, card->deleteButton, card->accountLabel};
        // A period without a time step makes no code, so nothing runs out.
        if (data.Period > 0) {
            card->timeBar->SetTimeLeft(secondsLeftInStep(data.Period, clock().Now()), data.Period);
            shown.append(card->timeBar);
        }
        card->ShowOnly(shown);
    } else if (kind == "hotp") {
        // The button rests while the ticket's entry is true (see disableBtn);
        // until the first press there is no entry and the code is masked,
        // so there is nothing to copy.
        const std::optional<bool> state = hotpStateAt(position);
        card->nextButton->setEnabled(state != std::optional<bool>(true));
        card->copyButton->setEnabled(state.has_value());
        card->ShowOnly({card->nextButton, card->copyButton, card->deleteButton, card->accountLabel});
    } else {
        // A kind without a code gets no buttons: a reused card must not keep
        // the buttons of the row it showed before.
        card->ShowOnly({});
    }
}

}  // namespace app
