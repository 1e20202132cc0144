"""An account the organisation withdrew is deleted after the next start and
unlock; the other account stays."""

import steps

ISSUER = "Acme Corp"
KEPT, WITHDRAWN = "dave@acme.example", "erin@acme.example"


def scenario(run) -> None:
    steps.start_with_pin(run)
    kept = run.server.create(kind="mobileotp", issuer=ISSUER, account=KEPT)
    withdrawn = run.server.create(kind="mobileotp", issuer=ISSUER, account=WITHDRAWN)
    steps.add_account(run, kept["link"], 1)
    steps.add_account(run, withdrawn["link"], 2)

    run.server.withdraw(withdrawn["account"]["tokenUID"])
    run.restart()
    steps.unlock(run)
    steps.count_label(run, 1)
    steps.card(run, ISSUER, KEPT)
    assert not run.screen.all("filler", f"{ISSUER} {WITHDRAWN}"), "the withdrawn account is still listed"
