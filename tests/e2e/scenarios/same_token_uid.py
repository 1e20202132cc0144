"""Two organisations that both number their tokens give the user an account
with the same token UID. The first organisation withdraws its token: after
the next start and unlock only its account is gone, the other's stays."""

import steps

TOKEN = "7"
ISSUER_A, ACCOUNT_A = "Alpha Corp", "frank@alpha.example"
ISSUER_B, ACCOUNT_B = "Beta Corp", "frank@beta.example"


def scenario(run) -> None:
    server_b = run.start_other_server("org-server-b")
    steps.start_with_pin(run)
    alpha = run.server.create(kind="mobileotp", issuer=ISSUER_A, account=ACCOUNT_A, tokenUID=TOKEN)
    beta = server_b.create(kind="mobileotp", issuer=ISSUER_B, account=ACCOUNT_B, tokenUID=TOKEN)
    assert alpha["account"]["tokenUID"] == beta["account"]["tokenUID"] == TOKEN
    # B's account first: a lookup by token UID alone would find it first.
    steps.add_account(run, beta["link"], 1)
    steps.add_account(run, alpha["link"], 2)

    run.server.withdraw(TOKEN)
    run.restart()
    steps.unlock(run)
    steps.count_label(run, 1)
    steps.card(run, ISSUER_B, ACCOUNT_B)
    assert not run.screen.all("filler", f"{ISSUER_A} {ACCOUNT_A}"), "the withdrawn account is still listed"
