#pragma once

#include <gtest/gtest.h>

#include "parseurl/otpurl.h"

namespace testsupport {

// Success when two tickets have the same JSON form, the one the ticket file
// keeps (parseurl's to_json): every field, the generation time's offset
// included, without a list of fields here to keep up to date. Otherwise a
// failure that lists each differing field by its path ("AT.TokenUID") with
// both values. A generation time whose offset the file cannot hold is
// written in UTC, and compares so. A field the JSON form leaves out could not
// be compared: that fails too, for every pair of tickets.
// Use as EXPECT_TRUE(testsupport::SameTicket(got, want)).
::testing::AssertionResult SameTicket(const parseurl::OtpURL& got, const parseurl::OtpURL& want);

}  // namespace testsupport
