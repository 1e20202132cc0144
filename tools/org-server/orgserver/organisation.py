"""The organisation's records: accounts, open activations, pending login
requests, withdrawn tokens and the answers received. One lock guards them
all; the server handles each request on a thread of its own."""

import base64
import secrets
import threading
import time
import uuid
from dataclasses import dataclass, field

from . import otp, sealing
from .hold import PollHold

KINDS = ("mobileotp", "mobileauth")
ALGORITHMS = ("SHA1", "SHA256", "SHA512")


class Refused(Exception):
    """A request the organisation turns down; the text goes back to the caller."""


@dataclass
class Account:
    kind: str
    issuer: str
    name: str
    otp_type: str = "totp"
    digits: int = 6
    period: int = 30
    algorithm: str = "SHA1"
    counter: int = 0
    secret: str = field(default_factory=lambda: base64.b32encode(secrets.token_bytes(20)).decode())
    token_uid: str = field(default_factory=lambda: str(uuid.uuid4()))
    authkey: str = ""
    withdrawn: bool = False
    last_step: int = -1  # time step of the last approved code, against replays

    def public(self) -> dict:
        """What the control interface lists; no secret, no key."""
        return {"tokenUID": self.token_uid, "kind": self.kind, "issuer": self.issuer,
                "account": self.name, "type": self.otp_type, "digits": self.digits,
                "period": self.period, "algorithm": self.algorithm,
                "withdrawn": self.withdrawn}

    def content(self) -> dict:
        """The activation's content before it is sealed."""
        body = {"otp": otp.link(self), "tokenUID": self.token_uid}
        if self.kind == "mobileauth":
            body["authkey"] = self.authkey
        return body


@dataclass
class LoginRequest:
    token_uid: str
    session_id: str
    description: str
    time: float
    answered: bool = False

    def pending(self) -> dict:
        return {"tokenUID": self.token_uid, "sessionID": self.session_id,
                "metadata": self.description, "time": self.time}


def validate_new_account(kind, otp_type, digits, period, algorithm, counter):
    if kind not in KINDS:
        raise Refused(f"kind must be one of {', '.join(KINDS)}")
    if otp_type not in ("totp", "hotp"):
        raise Refused("type must be totp or hotp")
    if kind == "mobileauth" and otp_type != "totp":
        raise Refused("a mobileauth account is time-based")
    if algorithm not in ALGORITHMS:
        raise Refused(f"algorithm must be one of {', '.join(ALGORITHMS)}")
    if not 6 <= digits <= 8 or not 1 <= period <= 3600 or counter < 0:
        raise Refused("digits must be 6 to 8, period 1 to 3600 seconds, counter not negative")


class Organisation:
    def __init__(self, address: str, clock=time.time):
        self.address = address
        self.clock = clock
        self._lock = threading.Lock()
        self._accounts: dict[str, Account] = {}
        self._activations: dict[str, tuple[bytes, Account]] = {}
        self._requests: list[LoginRequest] = []
        self._answers: list[dict] = []
        self.poll_hold = PollHold()
        self._registers: list[str] = []  # every request identifier asked for, known or not

    # --- control side ---

    def create(self, kind="mobileotp", issuer="Demo Org", name="user@example.org",
               otp_type="totp", digits=6, period=30, algorithm="SHA1", counter=0,
               token_uid=None) -> dict:
        """A new account and its activation; the answer holds the link to paste.
        `token_uid` chooses the token's UID (a random one by default), as an
        organisation that numbers its tokens would."""
        validate_new_account(kind, otp_type, digits, period, algorithm, counter)
        if not issuer.strip() or not name.strip():
            raise Refused("issuer and account name must not be empty")
        if token_uid is not None and not token_uid:
            raise Refused("tokenUID must not be empty")
        account = Account(kind=kind, issuer=issuer, name=name, otp_type=otp_type,
                          digits=digits, period=period, algorithm=algorithm, counter=counter)
        if token_uid is not None:
            account.token_uid = token_uid
        if kind == "mobileauth":
            account.authkey = secrets.token_urlsafe(32)
        key = sealing.new_key()
        request_id = sealing.new_request_id()
        with self._lock:
            if account.token_uid in self._accounts:
                raise Refused("an account with that token exists")
            self._accounts[account.token_uid] = account
            self._activations[sealing.clean_id(request_id)] = (key, account)
        return {"link": sealing.activation_link(request_id, self.address, key),
                "account": account.public(), "secret": account.secret}

    def queue_login(self, token_uid: str, description: str) -> dict:
        with self._lock:
            account = self._accounts.get(token_uid)
            if account is None or account.kind != "mobileauth" or account.withdrawn:
                raise Refused("no push account with that token")
            request = LoginRequest(token_uid, str(uuid.uuid4()), description, self.clock())
            self._requests.append(request)
        return {"sessionID": request.session_id}

    def withdraw(self, token_uid: str) -> dict:
        with self._lock:
            account = self._accounts.get(token_uid)
            if account is None:
                raise Refused("no account with that token")
            account.withdrawn = True
            for request in self._requests:
                if request.token_uid == token_uid:
                    request.answered = True
        return {"tokenUID": token_uid}

    def accounts(self) -> list[dict]:
        with self._lock:
            return [a.public() for a in self._accounts.values()]

    def answers(self) -> list[dict]:
        with self._lock:
            return [dict(a) for a in self._answers]

    def registers(self) -> list[str]:
        with self._lock:
            return list(self._registers)

    # --- the program's side ---

    def activate(self, request_id: str) -> tuple[str, str]:
        """(kind, sealed content) of an open activation, which is then closed."""
        with self._lock:
            self._registers.append(request_id)
            entry = self._activations.pop(request_id, None)
        if entry is None:
            raise Refused("unknown or already used activation")
        key, account = entry
        return account.kind, sealing.seal(key, account.content())

    def pending(self, token_uids: list[str]) -> list[dict]:
        wanted = set(token_uids)
        with self._lock:
            return [r.pending() for r in self._requests
                    if not r.answered and r.token_uid in wanted]

    def removed(self, token_uids: list[str]) -> list[dict]:
        with self._lock:
            return [{"tokenUID": t} for t in token_uids
                    if t in self._accounts and self._accounts[t].withdrawn]

    def answer(self, body: dict, verify) -> None:
        """Checks one answer with `verify(account, request, body, now)` and
        records it; raises Refused with the reason on any mismatch."""
        with self._lock:
            record = {"tokenUID": body.get("tokenUID"), "sessionID": body.get("sessionID"),
                      "accepted": body.get("accepted"), "valid": False, "reason": ""}
            self._answers.append(record)
            request = next((r for r in self._requests
                            if r.session_id == body.get("sessionID")
                            and r.token_uid == body.get("tokenUID") and not r.answered), None)
            if request is None:
                record["reason"] = "no pending login request with that token and session"
                raise Refused(record["reason"])
            account = self._accounts[request.token_uid]
            # One answer per login request, whether it passes or not.
            request.answered = True
            try:
                verify(account, body, self.clock())
            except Refused as refused:
                record["reason"] = str(refused)
                raise
            record["valid"] = True
