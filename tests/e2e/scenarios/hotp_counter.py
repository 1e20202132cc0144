"""A counter-based account: the next-code button reveals the code for the
delivered counter plus one, and the advanced counter outlives a restart."""

import steps

ISSUER, ACCOUNT, COUNTER = "Acme VPN", "carol@acme.example", 5


def next_code(run) -> str:
    card = steps.card(run, ISSUER, ACCOUNT)
    run.screen.click(steps.card_button(run, card, run.t("next_code")))
    code, _, _ = steps.copied_code(run, card)
    return code


def scenario(run) -> None:
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileotp", issuer=ISSUER, account=ACCOUNT, type="hotp", counter=COUNTER)
    steps.add_account(run, created["link"], 1)

    first = next_code(run)
    run.shot("hotp-code")
    assert first == run.oathtool(created["secret"], hotp_counter=COUNTER + 1), \
        f"first code {first!r} is not the one for counter {COUNTER + 1}"

    run.restart()
    steps.unlock(run)
    second = next_code(run)
    assert second == run.oathtool(created["secret"], hotp_counter=COUNTER + 2), \
        f"code after the restart {second!r} is not the one for counter {COUNTER + 2}"
