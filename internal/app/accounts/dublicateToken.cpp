// The question asked when a new account has the issuer and name of one that
// is already listed: overwrite that one, or keep both.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/service.h"
#include "app/shell/popup.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"
#include "app/shell/window.h"
#include "i18n/i18n.h"

namespace app {

namespace {

QPushButton* answerButton(std::string_view key, const QString& objectName)
{
    auto* button = new QPushButton(translated(key));
    button->setObjectName(objectName);
    button->setAccessibleName(translated(key));
    return button;
}

}  // namespace

void Service::overWrtDbtTokenPopUp(std::int64_t position, store::TicketRef ticket, Window* window,
                                   std::shared_ptr<OneSlot<AddOutcome>> outcome)
{
    auto* content = new QWidget;
    content->setObjectName("dublicateContent");
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(myTheme{}.Size("padding"));

    QLabel* question = richText(i18n::T("token.overwrite_question"));
    question->setObjectName("dublicateQuestion");
    question->setWordWrap(true);
    box->addWidget(question, 1);

    // No cancel: the account is already activated at the server, so it is
    // kept one way or the other.
    QPushButton* overwrite = answerButton("token.overwrite_btn", "overwriteButton");
    QPushButton* duplicate = answerButton("token.duplicate_btn", "duplicateButton");
    SetImportance(duplicate, Importance::High);
    auto* row = new QHBoxLayout;
    row->addWidget(spacer());
    row->addWidget(overwrite);
    row->addWidget(duplicate);
    row->addWidget(spacer());
    box->addLayout(row);

    auto* popup = new PopUp(content, window);
    popup->setObjectName("dublicatePopUp");
    popup->Resize(QSize(290, 150));

    auto answer = [this, popup, ticket, outcome, position, window](bool replace) {
        if (!popup->isVisible()) {
            return;  // answered already
        }
        popup->Hide();
        popup->deleteLater();
        if (replace) {
            overwriteTicket(position, ticket);
        } else {
            appendTicket(ticket);
        }
        // The survey learns of the server once the ticket is listed.
        newAuthSurverRequest(ticket->AT.Address, ticket->AT.Kind(), ticket->AT.TokenUID, window);
        outcome->Put(AddOutcome::Add);
    };
    QObject::connect(overwrite, &QPushButton::clicked, popup, [answer] { answer(true); });
    QObject::connect(duplicate, &QPushButton::clicked, popup, [answer] { answer(false); });
    // A pop-up that goes unanswered (the window closes) ends the flow.
    QObject::connect(popup, &QObject::destroyed, [outcome] { outcome->Put(AddOutcome::Error); });
    popup->Show();
    // The answer that loses nothing is the one Enter gives.
    duplicate->setFocus(Qt::PopupFocusReason);
}

}  // namespace app
