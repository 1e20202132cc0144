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
    const Error outermost = Error::Wrap("activation: " + outer.Text(), outer);
    EXPECT_TRUE(outermost.Is(cause));
    EXPECT_TRUE(outermost.Is(outer));
    EXPECT_FALSE(cause.Is(outer));
    EXPECT_EQ(outermost.Text(), "activation: Post \"http://x\": context canceled");
}

}  // namespace
