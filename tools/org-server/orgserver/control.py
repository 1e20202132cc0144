"""The control commands' side: calls to a running server's admin paths."""

import json
import urllib.error
import urllib.request


class Control:
    def __init__(self, address: str, token: str):
        self.address = address
        self.token = token

    def call(self, path: str, body: dict | None = None) -> dict:
        request = urllib.request.Request(
            self.address + "/admin/" + path, data=json.dumps(body or {}).encode(), method="POST",
            headers={"Content-Type": "application/json", "Authorization": f"Bearer {self.token}"})
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return json.load(answer)
        except urllib.error.HTTPError as error:
            text = error.read().decode(errors="replace")
            try:
                text = json.loads(text).get("message", text)
            except ValueError:
                pass
            raise RuntimeError(f"org-server: {path}: {text}") from None

    def create(self, **fields) -> dict:
        return self.call("create", fields)

    def push(self, token_uid: str, description: str) -> dict:
        return self.call("push", {"tokenUID": token_uid, "description": description})

    def withdraw(self, token_uid: str) -> dict:
        return self.call("withdraw", {"tokenUID": token_uid})

    def accounts(self) -> list:
        return self.call("accounts")["accounts"]

    def answers(self) -> list:
        return self.call("answers")["answers"]

    def hold_polls(self, hold: bool = True) -> dict:
        """While held, "/updateTokens" answers wait, and answer from the state
        at their release."""
        return self.call("hold-polls", {"hold": hold})

    def held_polls(self) -> int:
        """The polls waiting now."""
        return self.call("held-polls")["waiting"]

    def registers(self) -> list:
        """The request identifiers "/register" was asked for, in order."""
        return self.call("registers")["registers"]
