#include "client/request/request.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "client/request/curlapi.h"
#include "client/request/transportFailure.h"
#include "global/wipe.h"

namespace client {

namespace {

struct EasyDeleter {
    void operator()(CURL* h) const { Curl().easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { Curl().multi_cleanup(h); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// True when curl's own URL parser accepts the text. Any scheme passes here;
// the transfer itself allows only http and https and reports others as a
// transport failure.
bool formsURL(const std::string& url)
{
    if (url.find('\0') != std::string::npos) {
        return false;
    }
    CURLU* u = Curl().url();
    if (u == nullptr) {
        return false;
    }
    const CURLUcode rc = Curl().url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS);
    Curl().url_cleanup(u);
    return rc == CURLUE_OK;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view trimLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string_view trimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Everything the header and write callbacks learn about the answer.
class Receiver {
public:
    explicit Receiver(const std::vector<long>& bodyStatuses) : bodyStatuses_(bodyStatuses) {}
    // An answer dropped on an error may hold an account's secret.
    ~Receiver() { global::Wipe(response.Body); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    Response response;
    bool tooLarge = false;     // the answer passed kMaxAnswerSize
    bool headersTooLarge = false;  // the headers passed kMaxHeaderSize
    bool stoppedEarly = false; // the body was not wanted and the transfer was cut

    static size_t onHeader(char* data, size_t size, size_t n, void* self)
    {
        return static_cast<Receiver*>(self)->header(std::string_view(data, size * n)) ? size * n : 0;
    }

    static size_t onBody(char* data, size_t size, size_t n, void* self)
    {
        return static_cast<Receiver*>(self)->body(std::string_view(data, size * n)) ? size * n : 0;
    }

private:
    // Returns false to stop the transfer.
    bool header(std::string_view raw)
    {
        // Counted over interim answers too: a server could send 1xx blocks
        // without end.
        headerBytes_ += raw.size();
        if (headerBytes_ > kMaxHeaderSize) {
            headersTooLarge = true;
            return false;
        }
        const std::string_view line = trimLineEnd(raw);
        if (line.starts_with("HTTP/")) {
            statusLine(line);
            return true;
        }
        if (line.empty()) {
            return headersEnd();
        }
        if (startsWithNoCase(line, "content-length:")) {
            const std::string_view value = trimSpaces(line.substr(15));
            unsigned long long length = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec == std::errc() && end == value.data() + value.size()) {
                contentLength_ = length;
            }
        }
        return true;
    }

    // "HTTP/1.1 204 No Content": the status text is everything after the
    // protocol, as the server wrote it. A 1xx status line is followed by the
    // real one, which replaces it.
    void statusLine(std::string_view line)
    {
        const size_t space = line.find(' ');
        std::string_view status = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        while (!status.empty() && status.front() == ' ') {
            status.remove_prefix(1);
        }
        response.Status = std::string(status);
        long code = 0;
        const std::string_view digits = status.substr(0, 3);
        std::from_chars(digits.data(), digits.data() + digits.size(), code);
        response.StatusCode = code;
        contentLength_.reset();
        headersDone_ = false;
    }

    bool headersEnd()
    {
        if (headersDone_ || response.StatusCode < 200) {
            return true;  // the end of an interim block or of the trailers
        }
        headersDone_ = true;
        if (std::find(bodyStatuses_.begin(), bodyStatuses_.end(), response.StatusCode) == bodyStatuses_.end()) {
            stoppedEarly = true;
            return false;
        }
        if (contentLength_ && *contentLength_ > kMaxAnswerSize) {
            tooLarge = true;
            return false;
        }
        return true;
    }

    bool body(std::string_view chunk)
    {
        if (!headersDone_) {
            return true;  // the body of an interim answer, never kept
        }
        if (response.Body.size() + chunk.size() > kMaxAnswerSize) {
            tooLarge = true;
            return false;
        }
        reserveWiped(response.Body.size() + chunk.size());
        response.Body.append(chunk);
        return true;
    }

    // Grows the body by hand so that the buffer it leaves is wiped first: an
    // activation answer without a key holds the account's secret.
    void reserveWiped(size_t size)
    {
        std::string& body = response.Body;
        if (size <= body.capacity()) {
            return;
        }
        std::string bigger;
        bigger.reserve(std::min(std::max(size, 2 * body.capacity()), kMaxAnswerSize));
        bigger.append(body);
        global::Wipe(body);
        body.swap(bigger);
    }

    const std::vector<long>& bodyStatuses_;
    std::optional<unsigned long long> contentLength_;
    std::size_t headerBytes_ = 0;
    bool headersDone_ = false;
};

global::Error transportError(const std::string& url, const std::string& text,
                             const global::Error& kind = ErrCannotConnect())
{
    return global::Error::Wrap("Post \"" + url + "\": " + text, kind);
}

}  // namespace

const global::Error& ErrCanceled()
{
    static const global::Error err = global::Error::New("context canceled");
    return err;
}

const global::Error& ErrCannotConnect()
{
    static const global::Error err = global::Error::New("could not connect to the server");
    return err;
}

const global::Error& ErrTimedOut()
{
    static const global::Error err = global::Error::New("the server did not answer in time");
    return err;
}

const global::Error& ErrCertificate()
{
    static const global::Error err = global::Error::New("the server's certificate was refused");
    return err;
}

const global::Error& ErrServerStatus()
{
    static const global::Error err = global::Error::New("the server answered with an error");
    return err;
}

global::Result<Response> HTTPClient::Do(const Request& request) const
{
    if (auto loaded = LoadCurl(); !loaded) {
        return global::Fail(transportError(request.URL, loaded.error().Text()));
    }
    if (!formsURL(request.URL)) {
        return global::Fail("can't create request");
    }

    // Declared before the handles, which may touch them until freed.
    Receiver receiver(request.BodyStatuses);
    char errorText[CURL_ERROR_SIZE] = {};
    // A null body would make curl read the body from standard input.
    static const char kEmpty[] = "";
    const char* body = request.Body.empty() ? kEmpty : request.Body.data();

    // "Expect:" keeps curl from waiting for a 100-continue before larger
    // bodies.
    HeaderList headers;
    std::vector<const char*> lines{"Content-Type: application/json", "Expect:"};
    if (request.CloseConnection) {
        lines.push_back("Connection: close");
    }
    for (const char* line : lines) {
        curl_slist* list = Curl().slist_append(headers.get(), line);
        if (list == nullptr) {
            return global::Fail("can't create request");
        }
        headers.release();
        headers.reset(list);
    }

    Easy easy(Curl().easy_init());
    Multi multi(Curl().multi_init());
    if (!easy || !multi) {
        return global::Fail("can't create request");
    }

    CURL* h = easy.get();
    Curl().easy_setopt(h, CURLOPT_URL, request.URL.c_str());
    Curl().easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    Curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // HTTP/1.1 keeps the reason phrase that the server sent.
    Curl().easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Curl().easy_setopt(h, CURLOPT_POST, 1L);
    Curl().easy_setopt(h, CURLOPT_POSTFIELDS, body);
    Curl().easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    Curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(h, CURLOPT_FORBID_REUSE, request.CloseConnection ? 1L : 0L);
    Curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(Timeout.count()));
    Curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Windows builds check certificates against the system's store; on
    // Linux libcurl reads the system bundle anyway and ignores the flag.
    Curl().easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
    Curl().easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // A proxy's answer to the tunnel's CONNECT is not the server's answer;
    // the receiver must never take its "200" for the result.
    Curl().easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    Curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, &Receiver::onHeader);
    Curl().easy_setopt(h, CURLOPT_HEADERDATA, &receiver);
    Curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, &Receiver::onBody);
    Curl().easy_setopt(h, CURLOPT_WRITEDATA, &receiver);

    if (CURLMcode mc = Curl().multi_add_handle(multi.get(), h); mc != CURLM_OK) {
        return global::Fail(transportError(request.URL, Curl().multi_strerror(mc)));
    }
    // Removing the handle must come before either handle is freed.
    struct Detach {
        CURLM* m;
        CURL* e;
        ~Detach() { Curl().multi_remove_handle(m, e); }
    } detach{multi.get(), h};

    const int pollLimit = static_cast<int>(std::min<long long>(Timeout.count() + 1000, 24 * 3600 * 1000));
    std::optional<CURLcode> done;
    {
        // Wakes the poll below from the cancelling thread, so a cancel ends
        // even a request to a silent server at once.
        CURLM* m = multi.get();
        std::stop_callback wake(request.Stop, [m] { Curl().multi_wakeup(m); });
        while (!done) {
            if (request.Stop.stop_requested()) {
                return std::unexpected(global::Error::Wrap(
                    "Post \"" + request.URL + "\": " + ErrCanceled().Text(), ErrCanceled()));
            }
            int running = 0;
            if (CURLMcode mc = Curl().multi_perform(m, &running); mc != CURLM_OK) {
                return global::Fail(transportError(request.URL, Curl().multi_strerror(mc)));
            }
            int queued = 0;
            while (CURLMsg* msg = Curl().multi_info_read(m, &queued)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                    done = msg->data.result;
                }
            }
            if (done) {
                break;
            }
            // curl shortens the wait to its own next deadline, the total
            // time-out among them; only the cancel's wake-up ends it sooner.
            if (CURLMcode mc = Curl().multi_poll(m, nullptr, 0, pollLimit, nullptr); mc != CURLM_OK) {
                return global::Fail(transportError(request.URL, Curl().multi_strerror(mc)));
            }
        }
    }

    if (receiver.headersTooLarge) {
        return global::Fail("the server's answer headers are larger than " + std::to_string(kMaxHeaderSize) +
                            " bytes");
    }
    if (receiver.tooLarge) {
        return global::Fail("the server's answer is larger than " + std::to_string(kMaxAnswerSize) + " bytes");
    }
    if (*done != CURLE_OK && !receiver.stoppedEarly) {
        const std::string text = errorText[0] != '\0' ? std::string(errorText) : Curl().easy_strerror(*done);
        return global::Fail(transportError(request.URL, text, TransportFailure(*done)));
    }
    return std::move(receiver.response);
}

}  // namespace client
