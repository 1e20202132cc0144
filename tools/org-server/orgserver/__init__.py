"""A small organisation server for trying the authenticator and testing it."""
