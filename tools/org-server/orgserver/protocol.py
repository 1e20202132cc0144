"""The four requests the program sends, each a POST with a JSON object, and
what the organisation answers. A handler returns (status, JSON object)."""

from . import answers
from .organisation import Refused


def _strings(value) -> bool:
    return isinstance(value, list) and all(isinstance(v, str) for v in value)


def register(org, body: dict):
    if list(body) != ["reqID", "pin", "language"] or not all(isinstance(v, str) for v in body.values()):
        raise Refused("expected reqID, pin and language")
    kind, sealed = org.activate(body["reqID"])
    return 200, {kind: sealed}


def update_tokens(org, body: dict):
    tokens = body.get("availableTokens")
    if list(body) != ["availableTokens"] or not _strings(tokens):
        raise Refused("expected availableTokens")
    org.poll_hold.wait()
    return 200, {"availableTokens": org.pending(tokens)}


def accept_token(org, body: dict):
    org.answer(body, answers.verify)
    return 200, {}


def removed_tokens(org, body: dict):
    tokens = body.get("tokenUIDs")
    if list(body) != ["tokenUIDs"] or not _strings(tokens):
        raise Refused("expected tokenUIDs")
    return 200, {"tokens": org.removed(tokens)}


ROUTES = {
    "/register": register,
    "/updateTokens": update_tokens,
    "/acceptToken": accept_token,
    "/getRemovedTokens": removed_tokens,
}
