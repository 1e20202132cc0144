"""The device key file moved away: the right PIN, typed ten times, shows
each time the page that says what to do, never the lockout and never the
wipe; with the key file back the same PIN opens the account."""

import steps
from ui import text_of

ISSUER, ACCOUNT = "Acme Corp", "kim@acme.example"


def scenario(run) -> None:
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileotp", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)

    run.desktop.end_program(run.program)
    key = run.desktop.data / "vestrel-2fa-desktop" / "device.key"
    away = run.desktop.root / "device.key.away"
    key.rename(away)
    data = run.desktop.config / "vestrel-2fa-desktop" / "data.cfg"
    size = data.stat().st_size
    run.start()

    s = run.screen
    for attempt in range(1, 11):
        steps.enter_pin(run, s.find("password text", run.t("enter_pin")), steps.PIN)
        s.find("label", run.t("device_key_title"))
        details = text_of(s.find("text", run.t("error_details")))
        assert run.t("device_key_help") in details, f"attempt {attempt}: no advice in {details!r}"
        if attempt == 1:
            run.shot("device-key-missing")
        assert not s.all("label", run.t("lockout")), f"attempt {attempt} counted as a wrong PIN"
        s.click(s.find("push button", run.t("back")))
        s.gone("label", run.t("device_key_title"))
    assert data.stat().st_size == size, "the ticket file changed while the key was away"
    assert not key.exists(), "a PIN check made a new device key"

    away.rename(key)
    steps.unlock(run)
    steps.card(run, ISSUER, ACCOUNT)
    steps.count_label(run, 1)
