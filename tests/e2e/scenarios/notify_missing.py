"""No notification service on the session bus: a login request while another
program has the keyboard still opens its window and asks for attention, the
answer goes through as always, and the missing service costs one log line,
not one per request."""

import steps
from notices import XDesktop
from ui import NETWORK
from wait import until

ISSUER, ACCOUNT = "Acme SSO", "frank@acme.example"
RESULT_CLOSES = 15  # the result window counts down four seconds
LOG_LINE = "desktop notifications unavailable"


def request(run, token: str, description: str) -> None:
    run.server.push(token, description)
    run.screen.find("label", f"{run.t('for')} {ISSUER}", timeout=NETWORK)
    run.screen.find("label", description)


def decline(run) -> None:
    s = run.screen
    s.click_enabled("push button", run.t("decline"))
    s.find("label", run.t("declined"), timeout=NETWORK)
    s.gone("label", run.t("declined"), timeout=RESULT_CLOSES)


def scenario(run) -> None:
    x = XDesktop()
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileauth", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)
    token = created["account"]["tokenUID"]
    ours = x.program_window()

    other = x.other_window()
    request(run, token, "Sign-in to the VPN portal")
    assert until(lambda: x.asked_for_attention(ours), 5, "attention"), "the window asked for no attention"
    assert x.focus() == other.id, "the login request took the keyboard"
    decline(run)
    answers = run.server.answers()
    assert len(answers) == 1 and answers[0]["accepted"] is False and answers[0]["valid"], answers

    x.other_window()
    request(run, token, "Sign-in to the wiki")
    decline(run)
    assert run.desktop.log_text("program").count(LOG_LINE) == 1, run.desktop.log_text("program")
