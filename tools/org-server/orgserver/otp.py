"""One-time codes (RFC 4226 / RFC 6238) and the otpauth link of an account."""

import base64
import hashlib
import hmac
import struct
from urllib.parse import quote

_HASHES = {"SHA1": hashlib.sha1, "SHA256": hashlib.sha256, "SHA512": hashlib.sha512}


def code(secret_b32: str, counter: int, digits: int = 6, algorithm: str = "SHA1") -> str:
    """The code for one moving factor; the secret is unpadded Base32."""
    padded = secret_b32 + "=" * (-len(secret_b32) % 8)
    key = base64.b32decode(padded)
    mac = hmac.new(key, struct.pack(">Q", counter), _HASHES[algorithm]).digest()
    offset = mac[-1] & 0x0F
    number = struct.unpack(">I", mac[offset:offset + 4])[0] & 0x7FFFFFFF
    return str(number % 10**digits).zfill(digits)


def time_step(now: float, period: int) -> int:
    return int(now) // period


def link(account) -> str:
    """The otpauth link the program parses: issuer and name in the label,
    every value percent-encoded so that "+" and "&" stay what they are."""
    label = quote(account.issuer, safe="") + ":" + quote(account.name, safe="")
    params = [("secret", account.secret), ("issuer", quote(account.issuer, safe="")),
              ("algorithm", account.algorithm), ("digits", str(account.digits))]
    if account.otp_type == "hotp":
        params.append(("counter", str(account.counter)))
    else:
        params.append(("period", str(account.period)))
    query = "&".join(f"{k}={v}" for k, v in params)
    return f"otpauth://{account.otp_type}/{label}?{query}"
