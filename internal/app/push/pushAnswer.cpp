// Sending the user's answer to a login request: the checking window while
// the request runs on a worker, then the result window that closes itself,
// or the error page when the server did not take the answer.

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

#include "app/core/liveCercleTime.h"
#include "app/push/pushSurvey.h"
#include "app/push/pushWidgets.h"
#include "app/shell/countdown.h"
#include "app/shell/guithread.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/wipe.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// A heading of the checking and result windows, centred in its row.
QWidget* headingRow(std::string_view markdown, const QString& objectName)
{
    QLabel* heading = richText(markdown);
    heading->setObjectName(objectName);
    heading->setAlignment(Qt::AlignCenter);
    return heading;
}

PopUp* showAnswerWindow(QWidget* content, const QString& objectName, const QString& heading,
                        const Service::RequestDetails& details, Window* window)
{
    auto* popup = new PopUp(content, window);
    popup->setObjectName(objectName);
    popup->Resize(QSize(260, 120));
    describe(popup, heading, detailsText(details));
    popup->Show();
    announce(popup);
    return popup;
}

// Closes `popup` when the accounts leave the screen, unless it has closed by
// then; forgotten when it goes.
void closeOnLeaving(AccountsScreen& screen, PopUp* popup, std::function<void()> close)
{
    QPointer<PopUp> window(popup);
    const auto id = screen.OnLeave([window, close = std::move(close)] {
        if (window && window->isVisible()) {
            close();
        }
    });
    QObject::connect(popup, &QObject::destroyed, [&screen, id] { screen.Forget(id); });
}

void closePopUp(const QPointer<PopUp>& popup)
{
    if (popup) {
        popup->Hide();
        popup->deleteLater();
    }
}

}  // namespace

PopUp* Service::checkPushAuth(const RequestDetails& details, Window* window)
{
    QWidget* heading = headingRow(i18n::T("auth.checking"), "authCheckingTitle");
    auto* bar = new QProgressBar;
    bar->setObjectName("authProgress");
    bar->setAccessibleName(static_cast<QLabel*>(heading)->text());
    // No range: the bar moves until the answer is in.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto* barRow = new QWidget;
    barRow->setFixedHeight(15);
    place(bar, barRow, 0, 0, 250, 15);
    QWidget* content = vbox({heading, detailsBlock(details), barRow});
    content->setObjectName("authCheckingContent");
    return showAnswerWindow(content, "authCheckingPopUp", static_cast<QLabel*>(heading)->text(), details, window);
}

void Service::requestWithResponse(store::TicketRef ticket, std::int64_t period, const std::string& resultText,
                                  bool approve, pushauth::AnswerData data, parseurl::StateAuthToken finalState,
                                  const RequestDetails& details, Window* window)
{
    std::shared_ptr<AnswerUnderWay> answer = pushSurvey().beginAnswer();
    QPointer<PopUp> checking = checkPushAuth(details, window);
    // The answer goes out whatever happens to the screen meanwhile; its
    // outcome shows only on the same showing of the accounts.
    const AccountsScreen::Epoch answered = accountsScreen.Current();
    closeOnLeaving(accountsScreen, checking, [checking] { closePopUp(checking); });
    QPointer<Window> target(window);
    workers().Start([this, answer, ticket, period, resultText, approve, data = std::move(data), finalState,
                     details, checking, target, answered](std::stop_token stop) mutable {
        pushauth::PushAuthClient client;
        // The device time sent with an approval is the program's time, the
        // same that made the code it carries.
        client.Now = [this] { return clock().Now(); };
        const Status sent = client.UserAnswerRequest(data, approve, stop);
        for (auto& [key, value] : data) {
            global::Wipe(value);
        }
        if (stop.stop_requested()) {
            return;
        }
        RunOnGui([this, answer, sent, ticket, period, resultText, approve, finalState, details, checking, target,
                  answered] {
            closePopUp(checking);
            if (!target) {
                return;
            }
            if (!accountsScreen.OnScreen(answered)) {
                // Locked or left meanwhile: the outcome is recorded, and no
                // window or error page shows over whatever is on screen.
                if (sent && approve && period > 0) {
                    setGenTime(ticket, liveCercleTime(period, clock().Now()));
                }
                setPushState(ticket, sent ? finalState : parseurl::StateAnswerFailed);
                SaveTicketsLater();
                answer->settle();
                return;
            }
            if (!sent) {
                answer->showError();
                // Leaving the page shows the main page, then settles the
                // ticket.
                errorPage(true, i18n::T("auth.failrequest"), sent.error(),
                          [this, answer, ticket] {
                              setPushState(ticket, parseurl::StateAnswerFailed);
                              SaveTicketsLater();
                              answer->settle();
                          },
                          target);
                return;
            }
            // A period of 0 or less has no time step: nothing to wait for.
            if (approve && period > 0) {
                setGenTime(ticket, liveCercleTime(period, clock().Now()));
            }
            finalPushAuthPopUp(answer, ticket, resultText, finalState, details, target);
        });
    });
}

void Service::finalPushAuthPopUp(std::shared_ptr<AnswerUnderWay> answer, store::TicketRef ticket,
                                 const std::string& resultText, parseurl::StateAuthToken finalState,
                                 const RequestDetails& details, Window* window)
{
    QWidget* heading = headingRow("## " + resultText, "authResultTitle");
    const std::string closeText = i18n::T("auth.auto_close");
    QLabel* label = wrappedLabel(QString(), Qt::AlignCenter, false);
    label->setObjectName("authAutoClose");
    auto* labelRow = new QWidget;
    place(label, labelRow, 15, 0, 220, 20);
    updateAuthTimer(3, closeText, label);
    // Room under the last line, so the text does not run into the window's
    // bottom edge.
    labelRow->setFixedHeight(label->height() + myTheme{}.Size("innerPadding"));
    QWidget* content = vbox({heading, detailsBlock(details), labelRow});
    content->setObjectName("authResultContent");
    QPointer<PopUp> popup =
        showAnswerWindow(content, "authResultPopUp", static_cast<QLabel*>(heading)->text(), details, window);

    // Shows 3 for two seconds, then 2 and 1, and closes at the fourth tick:
    // only then do the ticket's new state and the cleared flag take effect.
    // The ending comes once: the countdown's own, or the lock's, which stops
    // the countdown first.
    auto* closer = new Countdown(clock(), 4, popup);
    QPointer<Countdown> countdown = closer;
    const auto finish = [this, countdown, popup, answer = std::move(answer), ticket, finalState] {
        if (countdown) {
            countdown->stop();
        }
        closePopUp(popup);
        setPushState(ticket, finalState);
        SaveTicketsLater();
        answer->settle();
    };
    // The lock does not wait for the countdown: the window goes at once and
    // the outcome is recorded then.
    closeOnLeaving(accountsScreen, popup, finish);
    QObject::connect(closer, &Countdown::ticked, label,
                     [closeText, label](int left) { updateAuthTimer(left, closeText, label); });
    QObject::connect(closer, &Countdown::finished, closer, finish);
}

}  // namespace app
