"""The control interface under /admin/: create an activation, queue a login
request, withdraw an account, read the answers. Every call carries the
server's admin token, which only the state file (mode 0600) holds."""

from .organisation import Refused


def _int(body, key, default):
    value = body.get(key, default)
    if not isinstance(value, int) or isinstance(value, bool):
        raise Refused(f"{key} must be a number")
    return value


def _str(body, key, default=None):
    value = body.get(key, default)
    if not isinstance(value, str):
        raise Refused(f"{key} must be a text")
    return value


def create(org, body):
    return 200, org.create(kind=_str(body, "kind", "mobileotp"), issuer=_str(body, "issuer", "Demo Org"),
                           name=_str(body, "account", "user@example.org"),
                           otp_type=_str(body, "type", "totp"), digits=_int(body, "digits", 6),
                           period=_int(body, "period", 30), algorithm=_str(body, "algorithm", "SHA1"),
                           counter=_int(body, "counter", 0),
                           token_uid=None if body.get("tokenUID") is None else _str(body, "tokenUID"))


def push(org, body):
    return 200, org.queue_login(_str(body, "tokenUID"), _str(body, "description", "Sign-in"))


def withdraw(org, body):
    return 200, org.withdraw(_str(body, "tokenUID"))


def accounts(org, _body):
    return 200, {"accounts": org.accounts()}


def answers(org, _body):
    return 200, {"answers": org.answers()}


def hold_polls(org, body):
    held = body.get("hold", True)
    if not isinstance(held, bool):
        raise Refused("hold must be true or false")
    return 200, org.poll_hold.set(held)


def held_polls(org, _body):
    return 200, org.poll_hold.status()


def registers(org, _body):
    return 200, {"registers": org.registers()}


ROUTES = {
    "/admin/hold-polls": hold_polls,
    "/admin/held-polls": held_polls,
    "/admin/create": create,
    "/admin/push": push,
    "/admin/withdraw": withdraw,
    "/admin/accounts": accounts,
    "/admin/answers": answers,
    "/admin/registers": registers,
}
