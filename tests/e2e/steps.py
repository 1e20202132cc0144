"""Steps that several scenarios share, each done as a person does it and
each ending when the screen shows its outcome."""

from ui import NETWORK, enabled, text_of, walk
from wait import until

PIN = "246813"


def set_pin(run, pin: str = PIN) -> None:
    s = run.screen
    s.type_into(s.find("password text", run.t("pin")), pin)
    s.type_into(s.find("password text", run.t("pin_repeat")), pin)
    s.click_enabled("push button", run.t("ok"))
    s.find("label", contains=run.t("no_accounts"))


def start_with_pin(run, pin: str = PIN) -> None:
    """A first start in the run's language that sets the PIN."""
    run.preset_language()
    run.start()
    set_pin(run, pin)


def unlock(run, pin: str = PIN) -> None:
    s = run.screen
    entry = s.find("password text", run.t("enter_pin"))
    enter_pin(run, entry, pin)
    s.gone("password text", run.t("enter_pin"))


def enter_pin(run, entry, pin: str) -> None:
    """Replaces whatever the entry holds by `pin` and presses OK."""
    s = run.screen
    s.click(entry)
    s.key("ctrl+a", "BackSpace")
    until(lambda: entry.queryText().characterCount == 0, 5, "an empty PIN entry")
    s.type_into(entry, pin)
    s.click_enabled("push button", run.t("ok"))


def count_label(run, n: int) -> None:
    run.screen.find("label", f"{run.t('count')} {n}", timeout=NETWORK)


def open_add_popup(run) -> object:
    """Presses the start page's button or the toolbar's plus; both are named Add."""
    s = run.screen
    s.click(s.find("push button", run.t("add")))
    return s.find("text", run.t("link_entry"))


def paste_link(run, entry, link: str) -> None:
    s = run.screen
    s.set_clipboard(link)
    s.click(entry)
    s.key("ctrl+v")
    until(lambda: text_of(entry) == link, 5, "the pasted link in the entry")


def add_account(run, link: str, count_after: int, shot: str | None = None) -> None:
    s = run.screen
    entry = open_add_popup(run)
    paste_link(run, entry, link)
    if shot:
        run.shot(shot)
    # The pop-up's own Add button lies over the page's, after it in the tree.
    s.click(s.all("push button", run.t("add"))[-1])
    count_label(run, count_after)


def card(run, issuer: str, account: str):
    return run.screen.find("filler", f"{issuer} {account}", timeout=NETWORK)


def card_button(run, card_node, name: str):
    """A button inside one card, waited for until it is showing and enabled."""
    def find():
        for node in walk(card_node):
            if node.getRoleName() == "push button" and node.name == name and enabled(node):
                return node
        return None

    return until(find, 10, f"{name!r} in the card {card_node.name!r}")


def copied_code(run, card_node) -> tuple[str, float, float]:
    """Presses the card's copy button; the clipboard's text and the moments
    just before the press and just after the read."""
    s = run.screen
    button = card_button(run, card_node, run.t("copy_code"))
    marker = "nothing copied yet"
    s.set_clipboard(marker)
    before = run.now()
    s.click(button)

    def copied():
        text = s.clipboard()
        return text if text not in ("", marker) else None

    code = until(copied, 10, "a code on the clipboard")
    # The card shows the code it was last rebuilt with, at most a second old.
    return code.strip(), before - 1.5, run.now()


def combo_text(combo) -> str:
    """The shown choice of a drop-down: its text, or its selected item's name."""
    shown = text_of(combo)
    if shown:
        return shown
    try:
        selection = combo.querySelection()
        parts = [selection.getSelectedChild(i).name for i in range(selection.nSelectedChildren)]
        return " ".join(parts)
    except NotImplementedError:
        return ""
