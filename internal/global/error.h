#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace global {

// An error value: the text shown to the user plus an identity. Copies share
// the identity, so a caller recognises a known error (a wrong PIN, a cancelled
// request) with Is(), also after another layer wrapped it in a longer text.
class Error {
public:
    // A new error with an identity of its own.
    static Error New(std::string text);
    // A new error with its own text whose Is() also matches everything that
    // `cause` matches.
    static Error Wrap(std::string text, const Error& cause);
    // As Wrap, and the new error carries `number` (an HTTP status, say) for
    // the callers that recognise `cause`.
    static Error Wrap(std::string text, const Error& cause, long number);

    const std::string& Text() const { return node_->text; }

    // The number of this error or of the nearest error it wraps that
    // carries one.
    std::optional<long> Number() const;

    // True when this error is `target` or wraps it, at any depth.
    bool Is(const Error& target) const;

    // Identity, not text: two errors with the same text are still different.
    friend bool operator==(const Error& a, const Error& b) { return a.node_ == b.node_; }

private:
    struct Node {
        std::string text;
        std::shared_ptr<const Node> cause;
        std::optional<long> number;
    };
    explicit Error(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    std::shared_ptr<const Node> node_;
};

template <class T>
using Result = std::expected<T, Error>;

// The result of an operation that has no value besides success.
using Status = std::expected<void, Error>;

inline std::unexpected<Error> Fail(std::string text) { return std::unexpected(Error::New(std::move(text))); }
inline std::unexpected<Error> Fail(const Error& err) { return std::unexpected(err); }

}  // namespace global
