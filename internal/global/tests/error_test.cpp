/*
 * Checks how errors are told apart and chained: by identity rather than text, through the causes
 * given to Wrap, and with an optional number looked up along that chain.
 */
#include <gtest/gtest.h>

#include "global/error.h"

namespace {

using global::Error;

TEST(Error, IdentityNotText)
{
    const Error a = Error::New("invalid padding");
    const Error b = Error::New("invalid padding");
    const Error copy = a;
    EXPECT_TRUE(copy.Is(a));
    EXPECT_EQ(copy, a);
    EXPECT_FALSE(b.Is(a));
    EXPECT_NE(b, a);
}

TEST(Error, WrapKeepsTheCauseRecognisable)
{
    const Error cause = Error::New("context canceled");
    const Error outer = Error::Wrap("Post \"http://x\": context canceled", cause);
    // Two levels deep, so Is has to follow the chain past the direct cause. Wrap adds nothing to
    // the text, which is why the caller joins in outer.Text() itself.
    const Error outermost = Error::Wrap("activation: " + outer.Text(), outer);
    EXPECT_TRUE(outermost.Is(cause));
    EXPECT_TRUE(outermost.Is(outer));
    EXPECT_FALSE(cause.Is(outer));
    EXPECT_EQ(outermost.Text(), "activation: Post \"http://x\": context canceled");
}

TEST(Error, NumberIsTheNearestOneAlongTheChain)
{
    const Error kind = Error::New("server status");
    const Error status = Error::Wrap("503 Service Unavailable", kind, 503);
    const Error wrapped = Error::Wrap("update: " + status.Text(), status);
    // Its own 500 hides the 503 further down, yet the chain still leads to kind.
    const Error rewrapped = Error::Wrap("retry: " + wrapped.Text(), wrapped, 500);
    EXPECT_EQ(kind.Number(), std::nullopt);
    EXPECT_EQ(Error::Wrap("plain", kind).Number(), std::nullopt);
    EXPECT_EQ(status.Number(), 503);
    EXPECT_EQ(wrapped.Number(), 503);
    EXPECT_EQ(rewrapped.Number(), 500);
    EXPECT_TRUE(rewrapped.Is(kind));
}

}  // namespace
