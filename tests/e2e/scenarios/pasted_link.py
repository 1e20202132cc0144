"""Activation links pasted as a terminal or a mail gives them: with their
line ending or blanks in front they still enrol the account, and a link
whose key was damaged on the way is refused before the server is asked, so
its activation stays open for the intact link."""

import re

import steps
from ui import text_of
from wait import until


def request_id(link: str) -> str:
    """The identifier as the program sends it: letters and digits only."""
    raw = re.match(r"zorticket://([^?]*)\?", link).group(1)
    return "".join(c for c in raw if c.isascii() and c.isalnum())


def damaged(link: str) -> str:
    """The link with the last three characters of its key lost."""
    assert re.search(r"&key=[A-Z2-7]{26}$", link), link
    return link[:-3]


def add(run, pasted: str) -> None:
    """Pastes the text as it is and presses the pop-up's Add."""
    s = run.screen
    entry = steps.open_add_popup(run)
    s.set_clipboard(pasted)
    s.click(entry)
    s.key("ctrl+v")
    until(lambda: text_of(entry).strip() == pasted.strip(), 5, "the pasted link in the entry")
    # The pop-up's own Add button lies over the page's, after it in the tree.
    s.click(s.all("push button", run.t("add"))[-1])


def scenario(run) -> None:
    steps.start_with_pin(run)
    created = [run.server.create(kind="mobileotp", issuer="Acme Corp", account=name)
               for name in ("ann@acme.example", "bob@acme.example", "cid@acme.example")]
    first, second, third = (c["link"] for c in created)

    add(run, first + "\n")
    steps.count_label(run, 1)
    add(run, "   " + second + "\r\n")
    steps.count_label(run, 2)
    for c in created[:2]:
        steps.card(run, "Acme Corp", c["account"]["account"])

    add(run, damaged(third))
    run.screen.find("label", run.t("invalid_data"))
    run.shot("damaged-key")
    asked = run.server.registers()
    assert asked == [request_id(first), request_id(second)], f"the server was asked for {asked}"

    run.screen.click(run.screen.find("push button", run.t("back")))
    add(run, third)
    steps.count_label(run, 3)
    steps.card(run, "Acme Corp", "cid@acme.example")
