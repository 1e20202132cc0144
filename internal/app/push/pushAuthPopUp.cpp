// The login-request window: who asks, the server's description and when,
// with an approve and a decline button. After an approval within the same
// time step of the account's code, both buttons wait for the next step, so
// the code sent with an approval is never sent twice.
//
// A window that appears of its own accord must not be answered by a key or
// a click meant for something else: no button has the focus or is the
// default when it opens, and both stay disabled for its first second.

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

#include "app/push/pushWidgets.h"
#include "app/shell/countdown.h"
#include "app/shell/guithread.h"
#include "app/shell/icons.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "global/numberWords.h"
#include "global/wipe.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// What the window shows and sends about its ticket, read under one lock.
struct Record {
    std::string issuer;
    std::int64_t period = 0;
    parseurl::Time genTime;
};

// An icon-only button; screen readers and the tooltip get `key`'s text.
QPushButton* iconButton(const QIcon& icon, const QString& objectName, std::string_view key)
{
    auto* button = new QPushButton(icon, QString());
    button->setObjectName(objectName);
    button->setAccessibleName(translated(key));
    button->setToolTip(translated(key));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(60, 60);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The host of a server address as the user should see it: in its ASCII form,
// so a look-alike name in another script shows as what it is.
std::string serverHost(const std::string& address)
{
    const QString host = QUrl(QString::fromStdString(address), QUrl::StrictMode).host(QUrl::FullyEncoded);
    return host.isEmpty() ? address : host.toStdString();
}

// Runs `start` once, when the watched widget is first shown.
class OnFirstShow : public QObject {
public:
    OnFirstShow(QWidget* watched, std::function<void()> start) : QObject(watched), start_(std::move(start))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && start_) {
            std::exchange(start_, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> start_;
};


// The answer data holds the account's key: it is wiped when the last holder
// lets it go.
std::shared_ptr<pushauth::AnswerData> secretAnswer(pushauth::AnswerData data)
{
    return std::shared_ptr<pushauth::AnswerData>(new pushauth::AnswerData(std::move(data)), [](auto* d) {
        for (auto& [key, value] : *d) {
            global::Wipe(value);
        }
        delete d;
    });
}

}  // namespace

void Service::updateAuthTimer(int n, const std::string& text, QLabel* label)
{
    label->setText(QString::fromStdString(text + " " + global::CheckSecond(n)));
    fitText(label);
}

pushauth::AnswerData Service::dataForRequest(const PendingRequest& request, const store::TicketRef& record)
{
    pushauth::AnswerData data{{"tokenUID", request.tokenUID}, {"sessionID", request.sessionID}};
    vault_.ReadTicket(record, [&data](const parseurl::OtpURL& t) {
        data["address"] = t.AT.Address;
        data["authkey"] = t.AT.Authkey;
    });
    return data;
}

PopUp* Service::pushAuthPopUp(const PushTicket& shown, const std::string& address, const nlohmann::json& element,
                              Window* window)
{
    const auto request = readPendingRequest(element);
    const store::TicketRef recordRef = request ? ticketByTokenUID(address, request->tokenUID) : nullptr;
    if (!request || !recordRef || !shown.ticket) {
        return nullptr;
    }
    const Record record = vault_.Read([&](const store::UserData&) {
        return Record{recordRef->Issuer, recordRef->Totp.Period, shown.ticket->PAT.GenTime};
    });
    auto data = secretAnswer(dataForRequest(*request, recordRef));
    const int wait = authWaitSeconds(record.genTime, record.period, clock().Now());
    setPushState(shown.ticket, parseurl::StateRequestShown);

    const RequestDetails details = requestDetails(record.issuer, serverHost(address), *request);
    auto* content = new QWidget;
    content->setObjectName("authContent");
    QLabel* title = richText(i18n::T("auth.entry_request"));
    title->setObjectName("authTitle");
    place(title, content, 40, 0, 180, 20);
    // Over the middle of the two buttons below.
    centreTextOn(title, (40 + 220) / 2);
    QWidget* block = detailsBlock(details);
    // Two rows may take two lines each: the wait label sits below them.
    place(block, content, 0, 40, 220, 148);
    QLabel* waitLabel = wrappedLabel(QString(), Qt::AlignCenter, false);
    waitLabel->setObjectName("authWait");
    place(waitLabel, content, 20, 188, 220, 20);

    QPushButton* confirm = iconButton(ThemeIcon("confirm", Qt::white), "authConfirm", "auth.approve");
    SetImportance(confirm, Importance::High);
    place(confirm, content, 40, 230, 60, 60);
    QPushButton* decline = iconButton(myTheme{}.Icon("cancel"), "authDecline", "auth.decline");
    place(buttonPlate(decline, "authDeclinePlate"), content, 160, 230, 60, 60);

    auto* popup = new PopUp(content, window);
    popup->setObjectName("authPopUp");
    popup->RequireDeliberateFocus();
    popup->Resize(QSize(260, 320));
    describe(popup, title->text(), detailsText(details));

    const std::string waitText = i18n::T("auth.dublicate_auth");
    if (wait != 0) {
        updateAuthTimer(wait, waitText, waitLabel);
    }
    // The first tick is a second after the window appears: the buttons come
    // alive then at the earliest. The wait label shows `wait` until then and
    // once more at the first tick. The countdown lives with the window: one
    // the survey hid counts on until it is deleted.
    confirm->setEnabled(false);
    decline->setEnabled(false);
    new OnFirstShow(popup, [this, popup, wait, waitText, waitLabel, confirm, decline] {
        auto* countdown = new Countdown(clock(), wait + 1, popup);
        QObject::connect(countdown, &Countdown::ticked, waitLabel, [waitText, waitLabel](int left) {
            if (left > 0) {
                updateAuthTimer(left, waitText, waitLabel);
            }
        });
        QObject::connect(countdown, &Countdown::finished, popup, [waitLabel, confirm, decline] {
            waitLabel->clear();
            confirm->setEnabled(true);
            decline->setEnabled(true);
        });
    });

    // Either answer takes the window off screen first; a second press cannot
    // reach a hidden window.
    const auto answer = [this, popup, address, ticket = shown.ticket, tokenUID = request->tokenUID,
                         period = record.period, details, data, window](bool approve) {
        if (!popup->isVisible()) {
            return;
        }
        hidePushPopUp(address);
        popup->Hide();
        popup->deleteLater();
        pushauth::AnswerData sent = *data;
        if (approve) {
            sent["totp"] = totpToken(address, tokenUID);
            requestWithResponse(ticket, period, i18n::T("auth.success"), true, std::move(sent),
                                parseurl::StateApproved, details, window);
        } else {
            requestWithResponse(ticket, 0, i18n::T("auth.canceled"), false, std::move(sent),
                                parseurl::StateDeclined, details, window);
        }
    };
    QObject::connect(confirm, &QPushButton::clicked, popup, [answer] { answer(true); });
    QObject::connect(decline, &QPushButton::clicked, popup, [answer] { answer(false); });
    return popup;
}

}  // namespace app
