"""The keyboard alone: a first start whose PIN is typed twice and confirmed
with Enter, an account added by Tab, Enter, a pasted link and Enter, its
code copied from its card by Tab and Enter, and the add pop-up opened again
and closed with Escape. The mouse is never used."""

import steps
from ui import text_of
from wait import until

ISSUER, ACCOUNT = "Acme Keys", "kim@acme.example"
SHORT_WAIT = 10


def focus_on(run, name: str) -> None:
    s = run.screen
    until(lambda: (s.focus_key() or ("", ""))[1] == name, SHORT_WAIT, f"the focus on {name!r}")


def scenario(run) -> None:
    if run.lang == "en":
        run.preset_language()
    run.start()
    s = run.screen
    s.find("label", run.t("set_pin_heading"))
    s.focus_window(s.find("filler", contains="2FA").name)
    # The first entry has the focus as the page shows; Enter moves on to the
    # repetition, whose Enter saves.
    focus_on(run, run.t("pin"))
    s.type(steps.PIN)
    s.key("Return")
    s.type(steps.PIN)
    s.key("Return")
    s.find("label", contains=run.t("no_accounts"))

    created = run.server.create(kind="mobileotp", issuer=ISSUER, account=ACCOUNT)
    s.tab_to("push button", run.t("add"))
    s.key("Return")
    entry = s.find("text", run.t("link_entry"))
    focus_on(run, run.t("link_entry"))
    s.set_clipboard(created["link"])
    s.key("ctrl+v")
    until(lambda: text_of(entry) == created["link"], 5, "the pasted link in the entry")
    s.key("Return")
    steps.count_label(run, 1)
    steps.card(run, ISSUER, ACCOUNT)

    marker = "nothing copied yet"
    s.set_clipboard(marker)
    s.tab_to("push button", run.t("copy_code"))
    before = run.now()
    s.key("Return")
    code = until(lambda: (t := s.clipboard()) not in ("", marker) and t, 10, "a code on the clipboard").strip()
    expected = run.totp_codes_between(created["secret"], before - 1.5, run.now())
    assert code in expected, f"copied code {code!r}, oathtool gives {sorted(expected)}"
    run.shot("keyboard-copied")
    # The "Copied" notice goes by itself and gives the focus back.
    focus_on(run, run.t("copy_code"))

    # A pop-up that can be dismissed without consequence goes with Escape.
    s.tab_to("push button", run.t("add"))
    s.key("Return")
    s.find("text", run.t("link_entry"))
    s.key("Escape")
    s.gone("text", run.t("link_entry"))
    steps.count_label(run, 1)

