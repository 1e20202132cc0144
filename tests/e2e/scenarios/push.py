"""A push account: the organisation queues a login request, the window shows
it, a decline is recorded by the server as a valid signed decline; a second
request approved reaches the server signed and with a valid code. Each result
window closes by itself. The decline comes first: after an approval the
program holds the next request back until the code's time step has passed."""

import steps
from ui import NETWORK
from wait import until

ISSUER, ACCOUNT = "Acme SSO", "frank@acme.example"
RESULT_CLOSES = 15  # the result window counts down four seconds


def answer_of(run, session_id: str):
    return next((a for a in run.server.answers() if a["sessionID"] == session_id), None)


def login(run, token: str, description: str, button: str, result: str, shot: str) -> dict:
    s = run.screen
    session_id = run.server.push(token, description)["sessionID"]
    s.find("label", run.t("login_request"), timeout=NETWORK)
    s.find("label", f"{run.t('for')} {ISSUER}")
    s.find("label", description)
    run.shot(shot)
    s.click_enabled("push button", run.t(button))
    s.find("label", run.t(result), timeout=NETWORK)
    recorded = until(lambda: answer_of(run, session_id), NETWORK, "the server to record the answer")
    s.gone("label", run.t(result), timeout=RESULT_CLOSES)
    return recorded


def scenario(run) -> None:
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileauth", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)
    token = created["account"]["tokenUID"]

    declined = login(run, token, "Sign-in to the VPN portal", "decline", "declined", "login-request")
    assert declined["accepted"] is False and declined["valid"], f"decline not recorded as valid: {declined}"

    approved = login(run, token, "Sign-in to the mail web client", "approve", "successful", "login-request-2")
    assert approved["accepted"] is True and approved["valid"], f"approval not accepted by the server: {approved}"
