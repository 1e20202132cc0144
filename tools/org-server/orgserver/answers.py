"""The checks of a login answer: members in the program's order, the
HMAC-SHA256 signature under the account's key, the one-time code against the
server's clock with one step either side, the device time's format."""

import base64
import hashlib
import hmac
import re

from . import otp
from .organisation import Refused

APPROVAL = ["tokenUID", "accepted", "valueotp", "sessionID", "hmac", "deviceTime"]
DECLINE = ["tokenUID", "accepted", "sessionID", "hmac"]
DEVICE_TIME = re.compile(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3}[+-]\d{2}:\d{2}")


def signature(authkey: str, message: str) -> str:
    mac = hmac.new(authkey.encode(), message.encode(), hashlib.sha256).digest()
    return base64.b64encode(mac).decode()


def verify(account, body: dict, now: float) -> None:
    accepted = body.get("accepted")
    if not isinstance(accepted, bool):
        raise Refused("accepted must be true or false")
    expected = APPROVAL if accepted else DECLINE
    if list(body) != expected:
        raise Refused("unexpected members: " + ",".join(body))
    if not all(isinstance(body[k], str) for k in expected if k != "accepted"):
        raise Refused("members must be strings")
    message = f"{body['tokenUID']}:{body['sessionID']}:{'true' if accepted else 'false'}"
    if accepted:
        message += ":" + body["valueotp"]
    if not hmac.compare_digest(body["hmac"], signature(account.authkey, message)):
        raise Refused("signature mismatch")
    if not accepted:
        return
    if not DEVICE_TIME.fullmatch(body["deviceTime"]):
        raise Refused("device time format mismatch")
    step = otp.time_step(now, account.period)
    for candidate in (step - 1, step, step + 1):
        if hmac.compare_digest(body["valueotp"],
                               otp.code(account.secret, candidate, account.digits, account.algorithm)):
            if candidate <= account.last_step:
                raise Refused("code already used")
            account.last_step = candidate
            return
    raise Refused("code mismatch")
