"""What an activation carries: the account sealed with AES-GCM under a key
that only the activation link holds."""

import base64
import json
import os
import uuid
from urllib.parse import quote

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

NONCE_SIZE = 12


def new_key() -> bytes:
    return AESGCM.generate_key(bit_length=128)


def link_key(key: bytes) -> str:
    """The key as the link carries it: Base32 without padding."""
    return base64.b32encode(key).decode().rstrip("=")


def seal(key: bytes, content: dict) -> str:
    """"nonce.ciphertext.tag", each part URL-safe Base64 with padding."""
    nonce = os.urandom(NONCE_SIZE)
    sealed = AESGCM(key).encrypt(nonce, json.dumps(content).encode(), None)
    ciphertext, tag = sealed[:-16], sealed[-16:]
    parts = (nonce, ciphertext, tag)
    return ".".join(base64.urlsafe_b64encode(p).decode() for p in parts)


def new_request_id() -> str:
    """A UUID as written in the link; the program keeps only its letters and
    digits, which is the form the server files it under."""
    return str(uuid.uuid4())


def clean_id(text: str) -> str:
    return "".join(c for c in text if c.isascii() and c.isalnum())


def activation_link(request_id: str, address: str, key: bytes) -> str:
    return (f"zorticket://{request_id}?address={quote(address, safe=':/')}"
            f"&key={link_key(key)}")
