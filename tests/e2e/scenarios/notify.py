"""A login request while another program has the keyboard: the window asks
for attention and one notification names the organisation and the server,
while the keyboard stays where it was; answering withdraws the notification.
Clicking the next request's notification brings the window to the front with
the login window in it. A request while the window is in front posts no
notification."""

import html
from urllib.parse import urlparse

import steps
from notices import FakeNotifications, XDesktop
from ui import NETWORK
from wait import until

# Markup characters in the name: a service that reads markup must get them
# escaped, or it shows a broken or empty body.
ISSUER, ACCOUNT = "Smith & Sons <SSO>", "ann@smith.example"
RESULT_CLOSES = 15  # the result window counts down four seconds


def request(run, token: str, description: str) -> None:
    run.server.push(token, description)
    run.screen.find("label", f"{run.t('for')} {ISSUER}", timeout=NETWORK)


def decline(run) -> None:
    s = run.screen
    s.click_enabled("push button", run.t("decline"))
    s.find("label", run.t("declined"), timeout=NETWORK)
    s.gone("label", run.t("declined"), timeout=RESULT_CLOSES)


def new_notice(notes, seen: int) -> dict:
    notices = until(lambda: notes.calls("Notify")[seen:] or None, NETWORK, "a notification")
    assert len(notices) == 1, f"one notification per login window, got {notices}"
    return notices[0]


def scenario(run) -> None:
    x = XDesktop()
    notes = FakeNotifications(run.desktop)
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileauth", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)
    token = created["account"]["tokenUID"]
    host = urlparse(run.server.address).hostname
    ours = x.program_window()

    # 1. Another program in front: attention and a notification, no focus taken.
    other = x.other_window()
    description = "Sign-in to the payroll portal"
    request(run, token, description)
    notice = new_notice(notes, 0)
    assert notice["summary"] == run.t("notice_title"), notice
    body = html.unescape(notice["body"])
    assert body == f"{ISSUER}\n{run.t('notice_server')} {host}", notice
    assert description not in body and "default" in notice["actions"][::2], notice
    assert until(lambda: x.asked_for_attention(ours), 5, "attention"), "the window asked for no attention"
    assert x.focus() == other.id, "the login request took the keyboard"
    assert not notes.calls("CloseNotification")

    # 2. The user answers in the window: the notification goes.
    decline(run)
    closed = until(lambda: notes.calls("CloseNotification"), NETWORK, "the notification withdrawn")
    assert [c["id"] for c in closed] == [notice["id"]], closed

    # 3. The next request's notification clicked: the window comes to the front.
    x.other_window()
    request(run, token, "Sign-in to the wiki")
    notice = new_notice(notes, 1)
    # The pointer passes over the window on its way, as a hand reaching for
    # the notification would: Qt asks X for the focus with the time of the
    # last event it saw, and X, with no window manager in between, refuses
    # a time older than the other window's taking of the focus.
    x.pointer_over(ours)
    notes.invoke_default(notice["id"])
    until(lambda: x.focus() == ours.id, NETWORK, "the program's window to take the keyboard")
    run.screen.find("label", run.t("login_request"))
    run.shot("notice-action")
    decline(run)

    # 4. The window in front: no notification for the request.
    request(run, token, "Sign-in to the mail web client")
    decline(run)
    assert len(notes.calls("Notify")) == 2, notes.calls()
