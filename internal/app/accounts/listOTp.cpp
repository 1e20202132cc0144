// The account list of the main page: its cards, the once-a-second refresh
// and the count label under it.

#include <QLabel>
#include <QPointer>
#include <chrono>

#include "app/accounts/accountCard.h"
#include "app/accounts/accountList.h"
#include "app/accounts/cardActions.h"
#include "app/core/service.h"
#include "app/accounts/accountsPage.h"
#include "app/shell/customToolbar.h"
#include "app/shell/guithread.h"
#include "app/shell/popup.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"

namespace app {
namespace {

constexpr std::chrono::seconds kRefresh{1};

// The update step of one row: the code, the card's content, then the title
// ("PushAuth" for a push account) and the issuer.
void fillCard(Service& service, std::int64_t position, AccountCard* card)
{
    const std::string code = service.updateOtpCode(position);
    const Service::CardData data = service.returnCardData(position);
    service.cardOtp(position, code, data, card);
    const QString title = service.checkTypeAccount(position) ? QStringLiteral("PushAuth") : QString::fromStdString(code);
    card->SetTitles(title, QString::fromStdString(data.Issuer));
    // Screen readers name the card by its account.
    const QString name = QString::fromStdString(data.Issuer + " " + data.Account);
    if (card->accessibleName() != name) {
        card->setAccessibleName(name);
    }
}

}  // namespace

AccountList* Service::otpList(Window* window)
{
    // One notice for every card's copy, gone with the list.
    QPointer<PopUp> copied = newCopiedNotice(window);
    auto* list = new AccountList([this] { return static_cast<std::int64_t>(vault_.ticketCount()); },
                                 [this, window, copied](AccountList* owner) {
                                     auto* card = new AccountCard;
                                     connectCardActions(*this, card, owner, window, copied);
                                     return card;
                                 },
                                 [this](std::int64_t position, AccountCard* card) { fillCard(*this, position, card); });
    copied->DeleteWith(list);
    list->setObjectName("accountList");
    list->setAccessibleName(translated("listotp.accounts"));

    // Built after the accounts came on screen (MainPage), so the redraw ends
    // with this showing of them.
    accountsScreen.OnLeave(updateList(list));
    return list;
}

std::function<void()> Service::updateList(AccountList* list)
{
    // The timer only asks the GUI thread for a redraw; the list may be gone
    // by the time the request arrives.
    auto timer = clock().Every(kRefresh, [list = QPointer<AccountList>(list)] {
        RunOnGui([list] {
            if (list) {
                list->Refresh();
            }
        });
    });
    // A list replaced without leaving the main page properly still ends its
    // timer.
    QObject::connect(list, &QObject::destroyed, [timer] { timer->Stop(); });
    return [timer] { timer->Stop(); };
}

void Service::refreshAccounts(Window* window)
{
    // The page shown now only: a replaced page waits for its deletion.
    auto* page = qobject_cast<AccountsPage*>(window->Content());
    if (page == nullptr) {
        return;
    }
    page->List()->Refresh();
    updateLabel(page->CountLabel());
}

void Service::updateLabel(QLabel* label)
{
    label->setText(translated("listotp.count") + " " + QString::number(vault_.ticketCount()));
}

}  // namespace app
