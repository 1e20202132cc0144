"""The lock holds against a late login request. A push account, lock period
30 seconds; the organisation holds a poll of the program across the
auto-lock and then answers it with a pending login request. The PIN page
shows and no login window opens over it; after the PIN the request shows."""

import time

import steps
from ui import NETWORK
from wait import until

ISSUER, ACCOUNT = "Acme SSO", "grace@acme.example"
LOCK_WITHIN = 45  # the 30-second period from the main page, and some slack
CALM = 6  # seconds without a login window after the held answer


def choose_30_seconds(run) -> None:
    s = run.screen
    s.click(s.find("push button", run.t("settings")))
    # The menu is not in the accessibility tree; its second entry is the
    # lock period, which the page that opens proves.
    s.key("Down", "Down", "Return")
    selector = s.find("combo box", run.t("period_selector"))
    s.click(selector)
    # The first entry of the open list is the shortest period.
    s.key("Home", "Return")
    until(lambda: run.t("period_30s") in (selector.name, steps.combo_text(selector)), 5,
          "30 seconds chosen in the selector")
    s.click(s.find("push button", run.t("back")))
    steps.count_label(run, 1)


def scenario(run) -> None:
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileauth", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)
    token = created["account"]["tokenUID"]
    choose_30_seconds(run)
    s = run.screen

    # A poll waits at the server while the period runs out.
    run.server.hold_polls(True)
    until(lambda: run.server.held_polls() > 0, NETWORK, "a poll held at the server")
    run.server.push(token, "Sign-in while away")
    s.find("label", run.t("checking_pin"), timeout=LOCK_WITHIN)
    s.find("password text", run.t("enter_pin"))
    run.server.hold_polls(False)
    until(lambda: run.server.held_polls() == 0, NETWORK, "the held polls answered")

    deadline = time.monotonic() + CALM
    while time.monotonic() < deadline:
        assert not s.all("label", run.t("login_request")), "a login window opened over the PIN page"
        time.sleep(0.5)
    s.find("password text", run.t("enter_pin"))
    run.shot("locked-with-request")

    steps.unlock(run)
    s.find("label", run.t("login_request"), timeout=NETWORK)
    s.find("label", f"{run.t('for')} {ISSUER}")
    s.find("label", "Sign-in while away")
    run.shot("request-after-pin")
