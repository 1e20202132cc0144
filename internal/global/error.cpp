/*
 * Builds errors as immutable nodes linked to their cause, and walks that chain to find a number or
 * an identity.
 */
#include "global/error.h"

namespace global {

Error Error::New(std::string text)
{
    return Error(std::make_shared<const Node>(Node{std::move(text), nullptr, std::nullopt}));
}

Error Error::Wrap(std::string text, const Error& cause)
{
    return Error(std::make_shared<const Node>(Node{std::move(text), cause.node_, std::nullopt}));
}

Error Error::Wrap(std::string text, const Error& cause, long number)
{
    return Error(std::make_shared<const Node>(Node{std::move(text), cause.node_, number}));
}

std::optional<long> Error::Number() const
{
    // Starts at this error, so an outer number hides a deeper one: 500 wrapped around 404 gives
    // 500.
    for (const Node* n = node_.get(); n != nullptr; n = n->cause.get()) {
        if (n->number) {
            return n->number;
        }
    }
    return std::nullopt;
}

bool Error::Is(const Error& target) const
{
    for (const Node* n = node_.get(); n != nullptr; n = n->cause.get()) {
        // Compares node addresses; equal texts do not match.
        if (n == target.node_.get()) {
            return true;
        }
    }
    return false;
}

}  // namespace global
