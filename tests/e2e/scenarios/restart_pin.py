"""A restart asks for the PIN: a wrong one shows the pop-up and opens
nothing, the right one shows the account added before."""

import steps

ISSUER, ACCOUNT = "Acme Corp", "bob@acme.example"


def scenario(run) -> None:
    steps.start_with_pin(run)
    created = run.server.create(kind="mobileotp", issuer=ISSUER, account=ACCOUNT)
    steps.add_account(run, created["link"], 1)

    run.restart()
    s = run.screen
    s.find("label", run.t("enter_pin_heading"))
    run.shot("pin-page")
    entry = s.find("password text", run.t("enter_pin"))
    steps.enter_pin(run, entry, steps.PIN + "0")
    s.find("label", run.t("wrong_pin"))
    run.shot("wrong-pin")
    assert not s.all("filler", f"{ISSUER} {ACCOUNT}"), "a wrong PIN showed the account"
    # The pop-up's OK lies over the page's own OK button, after it in the tree.
    s.click(s.all("push button", run.t("ok"))[-1])
    s.gone("label", run.t("wrong_pin"))

    steps.unlock(run)
    steps.card(run, ISSUER, ACCOUNT)
    steps.count_label(run, 1)
