#pragma once

#include <gtest/gtest.h>

#include "parseurl/otpurl.h"

namespace testsupport {

// Success when two tickets agree in every field, the generation time's
// offset included; otherwise a failure that lists each field that differs.
// Use as EXPECT_TRUE(testsupport::SameTicket(got, want)).
::testing::AssertionResult SameTicket(const parseurl::OtpURL& got, const parseurl::OtpURL& want);

}  // namespace testsupport
