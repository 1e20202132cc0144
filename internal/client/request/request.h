#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "global/error.h"

namespace client {

// Answers above this size are refused while they arrive, so a broken or
// hostile server cannot make the program buffer without bound.
inline constexpr std::size_t kMaxAnswerSize = std::size_t{1} << 20;

// The status line and headers of an answer together may not pass this size;
// a server that never ends its headers is cut off here, not at the time-out.
inline constexpr std::size_t kMaxHeaderSize = std::size_t{64} << 10;

// Total time a request may take: connecting, sending and reading together.
inline constexpr std::chrono::milliseconds kDefaultTimeout{60'000};

// The identity of a request ended by its caller's stop token. The error a
// cancelled request returns wraps it, so callers test with Is().
const global::Error& ErrCanceled();

// The network failures the user is told about in words of their own. The
// error of such a failure wraps one of these under its technical text, so
// callers test with Is(); a cancelled request wraps none of them.
// No connection came about, or the transport failed in a way not below.
const global::Error& ErrCannotConnect();
// The total time-out ended the request.
const global::Error& ErrTimedOut();
// The TLS handshake failed or the server's certificate was not trusted.
const global::Error& ErrCertificate();
// The server answered with a status the client does not take, or with an
// error answer; the error's Number() is the status.
const global::Error& ErrServerStatus();

// One POST request with a JSON body.
struct Request {
    std::string URL;        // server address plus path, used exactly as given
    std::string_view Body;  // sent with its length, never chunked
    // Sends "Connection: close" and drops the connection after the answer.
    bool CloseConnection = false;
    // Statuses whose body the caller reads. The transfer of any other answer
    // stops once its headers are in, and its Body stays empty.
    std::vector<long> BodyStatuses{200, 500};
    // Cancels the request at once when stop is requested.
    std::stop_token Stop;
};

struct Response {
    long StatusCode = 0;
    // The code, a blank and the reason phrase exactly as the server wrote
    // them, e.g. "204 No Content".
    std::string Status;
    std::string Body;
};

// The HTTP client settings of one server client. Each Do() builds a fresh
// transfer from them, so nothing is shared between requests and a client
// can be used from several threads at once.
struct HTTPClient {
    std::chrono::milliseconds Timeout = kDefaultTimeout;

    // Posts the request and waits for the whole answer, the time-out or the
    // cancel. Errors: "can't create request" for an address that does not
    // form a URL, the transport's own text for transport failures (wrapping
    // ErrCannotConnect, ErrTimedOut or ErrCertificate), and an error for an
    // answer larger than kMaxAnswerSize or with headers larger than
    // kMaxHeaderSize. Any status is an answer, not an error.
    global::Result<Response> Do(const Request& request) const;
};

}  // namespace client
