"""The organisation's checks of a login answer: one approval and one decline
that pass, and a table of answers each wrong in one way that must be refused.
The end-to-end push scenario counts on these checks being strict."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from orgserver import otp  # noqa: E402
from orgserver.answers import signature, verify  # noqa: E402
from orgserver.organisation import Organisation, Refused  # noqa: E402

NOW = 1_700_000_000.0
PERIOD = 30
DEVICE_TIME = "2023-11-14 22:13:20,042+00:00"


class AnswerChecks(unittest.TestCase):
    def setUp(self):
        self.org = Organisation("http://127.0.0.1:1", clock=lambda: NOW)
        created = self.org.create(kind="mobileauth")
        self.token = created["account"]["tokenUID"]
        self.secret = created["secret"]
        self.authkey = self.org._accounts[self.token].authkey
        self.session = self.org.queue_login(self.token, "Sign-in")["sessionID"]

    def code(self, step_offset=0):
        return otp.code(self.secret, otp.time_step(NOW, PERIOD) + step_offset)

    def approval(self, code=None, key=None, device_time=DEVICE_TIME):
        code = self.code() if code is None else code
        message = f"{self.token}:{self.session}:true:{code}"
        return {"tokenUID": self.token, "accepted": True, "valueotp": code, "sessionID": self.session,
                "hmac": signature(key or self.authkey, message), "deviceTime": device_time}

    def decline(self, key=None):
        return {"tokenUID": self.token, "accepted": False, "sessionID": self.session,
                "hmac": signature(key or self.authkey, f"{self.token}:{self.session}:false")}

    def check(self, make_body, valid: bool):
        """Each case gets a fresh account and login request (setUp); the
        body is made for them."""
        self.setUp()
        body = make_body(self)
        if valid:
            self.org.answer(body, verify)
        else:
            with self.assertRaises(Refused):
                self.org.answer(body, verify)
        self.assertEqual(self.org.answers()[-1]["valid"], valid)

    def test_valid_answers_are_recorded_as_valid(self):
        cases = {
            "approval with the current code": lambda t: t.approval(),
            "approval with the code of the step before": lambda t: t.approval(code=t.code(-1)),
            "decline": lambda t: t.decline(),
        }
        for name, make_body in cases.items():
            with self.subTest(name):
                self.check(make_body, valid=True)

    def test_wrong_answers_are_refused_and_recorded(self):
        cases = {
            "approval signed with another key": lambda t: t.approval(key="another key"),
            "decline signed with another key": lambda t: t.decline(key="another key"),
            "code two steps old": lambda t: t.approval(code=t.code(-2)),
            "code two steps ahead": lambda t: t.approval(code=t.code(2)),
            "device time without milliseconds": lambda t: t.approval(device_time="2023-11-14 22:13:20+00:00"),
            "members in another order": lambda t: dict(reversed(list(t.approval().items()))),
            "approval without device time":
                lambda t: {k: v for k, v in t.approval().items() if k != "deviceTime"},
            "unknown session": lambda t: {**t.approval(), "sessionID": "no such session"},
        }
        for name, make_body in cases.items():
            with self.subTest(name):
                self.check(make_body, valid=False)

    def test_a_code_is_accepted_once(self):
        self.org.answer(self.approval(), verify)
        self.session = self.org.queue_login(self.token, "again")["sessionID"]
        with self.assertRaises(Refused):
            self.org.answer(self.approval(), verify)


if __name__ == "__main__":
    unittest.main()
