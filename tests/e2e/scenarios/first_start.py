"""First start: a new PIN, the start page, an account added by pasting its
activation link, and its code copied and checked against oathtool."""

import steps

ISSUER, ACCOUNT = "Acme Corp", "ann@acme.example"


def scenario(run) -> None:
    if run.lang == "en":
        run.preset_language()
    run.start()
    run.screen.find("label", run.t("set_pin_heading"))
    run.shot("set-pin")
    steps.set_pin(run)
    run.shot("start-page")

    created = run.server.create(kind="mobileotp", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1, shot="add-link")
    card = steps.card(run, ISSUER, ACCOUNT)
    run.shot("main-page")

    code, start, end = steps.copied_code(run, card)
    expected = run.totp_codes_between(created["secret"], start, end)
    assert code in expected, f"copied code {code!r}, oathtool gives {sorted(expected)}"
