#include "store/userdatareader.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "global/jsonevents.h"
#include "parseurl/otpurl_reader.h"

namespace store {

namespace {

using global::JSONValue;

constexpr auto kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

std::string wrongKind(std::string_view what, const JSONValue& v, std::string_view expected)
{
    return "ticket file " + std::string(what) + ": expected " + std::string(expected) + ", got " + v.Describe();
}

// The events of the whole file. Errors of the wrong form are kept, not
// acted on, until the text has been read to its end; each member keeps its
// own until its key comes again.
class UserDataReader final : public global::JSONEvents {
public:
    explicit UserDataReader(UserData& data) : data_(data) {}

    // The first error in the order the header names, if any.
    global::Status Finish() const
    {
        for (const std::string* e : {&contentError_, &periodError_, &ticketsError_}) {
            if (!e->empty()) {
                return global::Fail(*e);
            }
        }
        return {};
    }

    void Value(const JSONValue& v) override
    {
        if (skip_ != 0) {
            skip_ += v.IsContainer() ? 1 : 0;
            return;
        }
        if (ticketDepth_ != 0) {
            ticketDepth_ += v.IsContainer() ? 1 : 0;
            ticket_.Value(v);
            return;
        }
        if (inTickets_) {
            ticketStarts(v);
            return;
        }
        if (inContent_) {
            memberValue(v);
            return;
        }
        if (v.kind == JSONValue::Kind::Object) {
            inContent_ = true;
            return;
        }
        contentError_ = wrongKind("content", v, "an object");
        skipIfContainer(v);
    }

    void Key(std::string_view key) override
    {
        if (skip_ != 0) {
            return;
        }
        if (ticketDepth_ != 0) {
            ticket_.Key(key);
            return;
        }
        pending_ = key == "Period" ? Member::Period : key == "Tickets" ? Member::Tickets : Member::Other;
    }

    void End() override
    {
        if (skip_ != 0) {
            --skip_;
        } else if (ticketDepth_ != 0) {
            if (--ticketDepth_ == 0) {
                ticketEnds();
            } else {
                ticket_.End();
            }
        } else if (inTickets_) {
            inTickets_ = false;
        } else {
            inContent_ = false;
        }
    }

private:
    enum class Member : unsigned char { Other, Period, Tickets };

    void skipIfContainer(const JSONValue& v) { skip_ = v.IsContainer() ? 1 : 0; }

    // The value of a member of the outermost object.
    void memberValue(const JSONValue& v)
    {
        const Member m = pending_;
        pending_ = Member::Other;
        if (m == Member::Period) {
            periodValue(v);
        } else if (m == Member::Tickets) {
            ticketsValue(v);
        }
        if (!inTickets_) {
            skipIfContainer(v);
        }
    }

    void periodValue(const JSONValue& v)
    {
        data_.Period = 0;
        periodError_.clear();
        if (v.kind == JSONValue::Kind::Integer) {
            data_.Period = v.integer;
        } else if (v.kind == JSONValue::Kind::Unsigned && v.unsignedValue <= kInt64Max) {
            data_.Period = static_cast<std::int64_t>(v.unsignedValue);
        } else if (v.kind != JSONValue::Kind::Null) {
            periodError_ = wrongKind("field \"Period\"", v, "a signed 64-bit integer");
        }
    }

    // A second "Tickets" replaces the first, whatever it held.
    void ticketsValue(const JSONValue& v)
    {
        ReleaseTickets(data_.Tickets);
        data_.TicketsNull = true;
        ticketsError_.clear();
        if (v.kind == JSONValue::Kind::Array) {
            data_.TicketsNull = false;
            inTickets_ = true;
        } else if (v.kind != JSONValue::Kind::Null) {
            ticketsError_ = wrongKind("field \"Tickets\"", v, "an array");
        }
    }

    // An item of the ticket list. Once one is wrong the rest are not built:
    // the file is refused with the first error anyway.
    void ticketStarts(const JSONValue& v)
    {
        if (v.kind != JSONValue::Kind::Object) {
            // A null item would be a ticket that is not there.
            if (ticketsError_.empty()) {
                ticketsError_ = wrongKind("ticket", v, "an object");
            }
            skipIfContainer(v);
            return;
        }
        if (!ticketsError_.empty()) {
            skip_ = 1;
            return;
        }
        // In the list before it is filled, so that dropping the list on an
        // error wipes it too.
        data_.Tickets.push_back(std::make_shared<parseurl::OtpURL>());
        ticket_.Start(*data_.Tickets.back());
        ticketDepth_ = 1;
    }

    void ticketEnds()
    {
        if (auto done = ticket_.Finish(); !done) {
            ticketsError_ = done.error().Text();
        }
    }

    UserData& data_;
    parseurl::OtpURLReader ticket_;
    Member pending_ = Member::Other;
    bool inContent_ = false;   // inside the outermost object
    bool inTickets_ = false;   // inside its ticket list
    unsigned ticketDepth_ = 0;  // depth inside a ticket's object, 1 at its own level
    unsigned skip_ = 0;         // depth inside a value that is being skipped
    std::string contentError_;
    std::string periodError_;
    std::string ticketsError_;
};

}  // namespace

global::Result<UserData> ReadUserData(std::span<const unsigned char> plain)
{
    UserData data;
    // The tickets read so far go wiped on every way out but success, a
    // failed allocation included.
    struct DropUnlessKept {
        UserData& data;
        bool keep = false;
        ~DropUnlessKept()
        {
            if (!keep) {
                ReleaseTickets(data.Tickets);
            }
        }
    } guard{data};

    UserDataReader reader(data);
    global::Status status = global::ReadJSONEvents(plain, reader, false);
    if (status) {
        status = reader.Finish();
    }
    if (!status) {
        return std::unexpected(status.error());
    }
    guard.keep = true;
    return data;
}

}  // namespace store
