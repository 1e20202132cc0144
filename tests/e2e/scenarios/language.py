"""The language page: Russian (the default) switched to English, which the
page shows at once and the next start shows from its first page on."""

import steps
from texts import TEXTS
from wait import until

ENGLISH = TEXTS["en"]


def scenario(run) -> None:
    assert run.lang == "ru", "this scenario starts from the default language"
    run.start()
    steps.set_pin(run)
    s = run.screen
    s.click(s.find("push button", run.t("settings")))
    # The menu's entries are not in the accessibility tree (a Qt pop-up
    # menu window); the keyboard reaches the third one, "Language", and the
    # page that opens proves it was that one.
    s.key("Down", "Down", "Down", "Return")
    selector = s.find("combo box", run.t("language_selector"))
    run.shot("language-page")
    s.click(selector)
    s.key("Down", "Return")
    # Qt names a drop-down by its shown choice once one is made.
    until(lambda: ENGLISH["english"] in (selector.name, steps.combo_text(selector)), 5,
          "English chosen in the selector")
    s.click_enabled("push button", run.t("save"))
    s.find("label", contains=ENGLISH["no_accounts"])

    run.restart()
    s = run.screen
    s.find("label", ENGLISH["enter_pin_heading"])
    assert not s.all("label", run.t("enter_pin_heading")), "the Russian heading is still shown"
    run.lang = "en"
    steps.unlock(run)
    s.find("label", contains=ENGLISH["no_accounts"])
