"""Three wrong PINs in a row: no pop-up for the third, the entry is hidden
and the lockout message counts down from 30 seconds."""

import steps


def scenario(run) -> None:
    steps.start_with_pin(run)
    run.restart()
    s = run.screen
    for attempt in (1, 2):
        steps.enter_pin(run, s.find("password text", run.t("enter_pin")), f"wrong{attempt}")
        s.find("label", run.t("wrong_pin"))
        s.click(s.all("push button", run.t("ok"))[-1])
        s.gone("label", run.t("wrong_pin"))

    steps.enter_pin(run, s.find("password text", run.t("enter_pin")), "wrong3")
    s.find("label", run.t("lockout"))
    run.shot("lockout")
    assert not s.all("password text"), "the PIN entry is still shown during the lockout"
    assert not s.all("label", run.t("wrong_pin")), "the third wrong PIN showed the pop-up"
