// The add-account flow: the manual-input pop-up for an activation link and
// the flow that activates the account with its server and stores the ticket.
//
// Threads: the pop-up's add button only reads the entry; the link test and
// the flow run on a worker, the activation request on a second one, and the
// request worker hands its outcome to the flow through a OneSlot. The GUI
// thread never waits for the network, and neither worker waits for the GUI:
// every page change is posted with RunOnGui and checks the window first.

#include <QByteArray>
#include <QHBoxLayout>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <stop_token>
#include <utility>

#include "app/core/service.h"
#include "app/shell/guithread.h"
#include "app/shell/icons.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "client/request/request.h"
#include "client/zorticket/zorclient.h"
#include "global/checkParameter.h"
#include "global/wipe.h"
#include "i18n/i18n.h"
#include "parseurl/parseOtpauthURL.h"
#include "parseurl/parseZorticketURL.h"

namespace app {

namespace {

// What the two workers of one add flow share.
struct AddFlow {
    QPointer<Window> window;
    // Requested by the progress pop-up's cancel and by the request worker's
    // own stop; the request watches it.
    std::stop_source cancel;
    std::shared_ptr<OneSlot<AddOutcome>> outcome = std::make_shared<OneSlot<AddOutcome>>();
    // GUI thread only.
    QPointer<PopUp> progress;
};

// Runs `fn` with the window on the GUI thread, unless the window is gone by
// then (the program is closing): the service may be going too.
void onGui(const QPointer<Window>& window, std::function<void(Window*)> fn)
{
    RunOnGui([window, fn = std::move(fn)] {
        if (Window* w = window.data()) {
            fn(w);
        }
    });
}

void closePopUp(PopUp* popup)
{
    if (popup) {
        popup->Hide();
        popup->deleteLater();
    }
}

// The entry's text as UTF-8; the intermediate copy is wiped, since the link
// carries the activation key.
std::string entryText(const QPlainTextEdit* entry)
{
    QByteArray bytes = entry->toPlainText().toUtf8();
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    bytes.fill('\0');
    return text;
}

// Presses `button` when Return or Enter reaches the watched field, which
// then never sees the key.
class EnterPresses : public QObject {
public:
    EnterPresses(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            return false;
        }
        if (button_ && button_->isEnabled()) {
            button_->click();
        }
        return true;
    }

private:
    QPointer<QAbstractButton> button_;
};

QPushButton* popUpButton(std::string_view key, const QString& objectName, const QIcon& icon)
{
    auto* button = new QPushButton(icon, translated(key));
    button->setObjectName(objectName);
    button->setAccessibleName(translated(key));
    return button;
}

}  // namespace

void Service::openUrlPopUp(Window* window)
{
    auto* content = new QWidget;
    content->setObjectName("urlPopUpContent");
    auto* box = new QVBoxLayout(content);
    const int pad = myTheme{}.Size("padding");
    box->setContentsMargins(pad, pad, pad, pad);
    box->setSpacing(pad);

    QLabel* heading = richText(i18n::T("getotp.add_string"));
    heading->setObjectName("urlPopUpHeading");
    heading->setMinimumSize(100, 10);
    box->addWidget(heading);

    auto* entry = new QPlainTextEdit;
    entry->setObjectName("urlEntry");
    entry->setAccessibleName(translated("getotp.link_entry"));
    entry->setPlaceholderText("zorticket://");
    // A link has no spaces to break at.
    entry->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    entry->setWordWrapMode(QTextOption::WrapAnywhere);
    entry->setTabChangesFocus(true);
    box->addWidget(entry, 1);

    QPushButton* add = popUpButton("getotp.add", "urlAdd", ThemeIcon("confirm", Qt::white));
    SetImportance(add, Importance::High);
    QPushButton* cancel = popUpButton("getotp.canceled", "urlCancel", myTheme{}.Icon("cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(add);
    row->addWidget(cancel);
    row->addWidget(spacer());
    box->addLayout(row);

    auto* popup = new PopUp(content, window);
    popup->setObjectName("urlPopUp");
    popup->Resize(QSize(290, 180));

    QObject::connect(cancel, &QPushButton::clicked, popup, [popup] { closePopUp(popup); });
    popup->SetEscapeButton(cancel);
    // A link is one line: Enter in the field adds it instead of breaking it.
    entry->installEventFilter(new EnterPresses(add, entry));
    QObject::connect(add, &QPushButton::clicked, popup, [this, window, popup, entry, add] {
        if (entry->toPlainText().isEmpty()) {
            // The input pop-up stays open behind the dialog, so the flow
            // goes on until the user cancels or adds.
            simpleErrorDialog(i18n::T("getotp.padding_error"), i18n::T("getotp.empty_field"), {}, window);
            return;
        }
        // One check at a time; a second tap must not start a second flow.
        add->setEnabled(false);
        QPointer<Window> windowRef = window;
        QPointer<PopUp> popupRef = popup;
        QPointer<QPushButton> addRef = add;
        workers().Start([this, link = entryText(entry), windowRef, popupRef, addRef](std::stop_token stop) mutable {
            if (!global::CheckUrl(link)) {
                global::Wipe(link);
                // The dialog opens over the input pop-up, which stays open
                // for correction.
                onGui(windowRef, [this, addRef](Window* w) {
                    if (addRef) {
                        addRef->setEnabled(true);
                    }
                    simpleErrorDialog(i18n::T("getotp.padding_error"), i18n::T("getotp.wrong_format"), {}, w);
                });
                return;
            }
            RunOnGui([popupRef] { closePopUp(popupRef); });
            getOtp(std::move(link), windowRef, stop);
        });
    });

    popup->Show();
    entry->setFocus(Qt::PopupFocusReason);
}

namespace {

// Steps of the request worker, which reports one outcome to the flow.
class Activation {
public:
    Activation(Service& service, std::shared_ptr<AddFlow> flow) : s_(service), flow_(std::move(flow)) {}

    void Run(parseurl::ZorURL link, std::stop_token stop)
    {
        // Shutdown stops the worker; the request ends on the flow's token.
        std::stop_callback forward(stop, [flow = flow_] { flow->cancel.request_stop(); });
        auto answer = zorticket::ZorClient{}.ZorClientRequest(link, flow_->cancel.get_token());
        global::Wipe(link.Key);
        if (!answer) {
            failedRequest(answer.error());
            return;
        }
        auto parsed = parseurl::ParseOtpauthURL(*answer);
        answer->clear();  // its memory wipes the secrets as it is given back
        if (!parsed) {
            fail("getotp.invalid_data", parsed.error());
            return;
        }
        auto ticket = std::make_shared<parseurl::OtpURL>(std::move(*parsed));
        // A cancel that came after the answer still means "do not add".
        if (flow_->cancel.stop_requested()) {
            global::Wipe(ticket->RawSecret);
            global::Wipe(ticket->AT.Authkey);
            flow_->outcome->Put(AddOutcome::Error);
            return;
        }
        if (const auto [position, found] = s_.checkDublicateToken(*ticket); found) {
            askDublicate(position, std::move(ticket));
            return;
        }
        // The survey learns of the server once the ticket is listed.
        auto survey = [service = &s_, address = ticket->AT.Address, kind = ticket->AT.Kind(),
                       tokenUID = ticket->AT.TokenUID](Window* w) {
            service->newAuthSurverRequest(address, kind, tokenUID, w);
        };
        s_.appendTicket(std::move(ticket));
        onGui(flow_->window, std::move(survey));
        flow_->outcome->Put(AddOutcome::Add);
    }

private:
    void failedRequest(const Error& err)
    {
        // After the user's cancel nothing more is shown, whatever ended the
        // request: the cancel already hid the pop-up and cleared the flag.
        if (flow_->cancel.stop_requested() || err.Is(client::ErrCanceled())) {
            flow_->outcome->Put(AddOutcome::Error);
            return;
        }
        fail("getotp.fail_activation", err);
    }

    // Hides the progress pop-up and shows the error page with the heading of
    // `titleKey`; going back from it ends the flow.
    void fail(const char* titleKey, const Error& err)
    {
        onGui(flow_->window, [service = &s_, flow = flow_, titleKey, err](Window* w) {
            // A cancel tapped meanwhile asked for nothing more to be shown.
            if (flow->cancel.stop_requested()) {
                return;
            }
            closePopUp(flow->progress);
            service->errorPage(true, i18n::T(titleKey), err, {}, w);
        });
        flow_->outcome->Put(AddOutcome::Error);
    }

    void askDublicate(std::int64_t position, store::TicketRef ticket)
    {
        RunOnGui([service = &s_, flow = flow_, position, ticket = std::move(ticket)] {
            Window* w = flow->window.data();
            // Gone with the window, or cancelled after the answer came: the
            // account is not added.
            if (!w || flow->cancel.stop_requested()) {
                flow->outcome->Put(AddOutcome::Error);
                return;
            }
            closePopUp(flow->progress);
            service->overWrtDbtTokenPopUp(position, ticket, w, flow->outcome);
        });
    }

    Service& s_;
    std::shared_ptr<AddFlow> flow_;
};

}  // namespace

void Service::getOtp(std::string link, QPointer<Window> window, std::stop_token stop)
{
    auto parsed = parseurl::AddZorticket(link);
    global::Wipe(link);
    // The server counts an activation as used once it has answered, so a
    // key that could never open the answer is refused before it is asked.
    if (parsed) {
        if (auto usable = zorticket::CheckLinkKey(parsed->Key); !usable) {
            global::Wipe(parsed->Key);
            parsed = std::unexpected(usable.error());
        }
    }
    if (!parsed) {
        onGui(window, [this, err = parsed.error()](Window* w) {
            errorPage(true, i18n::T("getotp.invalid_data"), err, {}, w);
        });
        return;
    }

    auto flow = std::make_shared<AddFlow>();
    flow->window = window;
    RunOnGui([this, flow] {
        if (Window* w = flow->window.data()) {
            flow->progress = activationPopUp(w, flow->cancel);
        }
    });
    const bool started = workers().Start([this, flow, link = std::move(*parsed)](std::stop_token stop) mutable {
        Activation(*this, flow).Run(std::move(link), stop);
    });
    if (!started) {
        // Shutdown has begun.
        return;
    }
    const auto outcome = flow->outcome->Take(stop);
    if (outcome != AddOutcome::Add) {
        return;
    }

    RunOnGui([flow] { closePopUp(flow->progress); });
    auto saved = vault_.SaveTickets();
    onGui(window, [this, saved = std::move(saved)](Window* w) {
        if (!saved) {
            // The ticket stays in the list in memory; the next save takes it.
            errorPage(true, i18n::T("getotp.fail_save"), saved.error(), {}, w);
            return;
        }
        // The first account replaces the start page by the main page.
        if (vault_.ticketCount() < 2) {
            MainPage(w);
        } else {
            refreshAccounts(w);
        }
    });
}

}  // namespace app
