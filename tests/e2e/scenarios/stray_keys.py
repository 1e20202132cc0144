"""A login request arrives while the user is typing or clicking: Return and
Space struck as the window appears, and a click on Approve in its first
moment, answer nothing and the server hears nothing. Only an approval given
on purpose reaches the server, signed and with a valid code."""

import steps
from ui import NETWORK, enabled
from wait import until

ISSUER, ACCOUNT = "Acme SSO", "grace@acme.example"
DESCRIPTION = "Sign-in to the payroll portal"


def scenario(run) -> None:
    steps.start_with_pin(run)
    s = run.screen
    created = run.server.create(kind="mobileauth", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)
    token = created["account"]["tokenUID"]

    session_id = run.server.push(token, DESCRIPTION)["sessionID"]
    s.find("label", run.t("login_request"), timeout=NETWORK)
    approve = s.find("push button", run.t("approve"))
    # A click in the window's first moment: the button does not take it yet.
    # Whether the click comes that early depends on the machine; it is only
    # made while the button still says it is not taking clicks.
    early_click = not enabled(approve)
    if early_click:
        s.click(approve)
    s.key("Return", "space", "KP_Enter")
    run.shot("login-request-stray-keys")
    # The window is still there, and after its first second the same keys
    # still press nothing: no button has the focus until the user moves it.
    until(lambda: enabled(approve), NETWORK, "the approve button to come alive")
    s.key("Return", "space")
    s.find("label", run.t("login_request"))
    s.find("label", DESCRIPTION)
    assert not run.server.answers(), f"a stray key or click answered: {run.server.answers()}"

    s.click_enabled("push button", run.t("approve"))
    s.find("label", run.t("successful"), timeout=NETWORK)
    answers = until(lambda: run.server.answers(), NETWORK, "the server to record the answer")
    assert len(answers) == 1 and answers[0]["sessionID"] == session_id, f"answers: {answers}"
    assert answers[0]["accepted"] is True and answers[0]["valid"], f"approval not accepted: {answers[0]}"
    print(f"early click made: {early_click}")
