/*
 * Scripts a web peer over its HTTP control port and reads back what it was asked. Route() turns a
 * list of FakeAnswer values into one JSON request, and Requests() fetches the whole log and turns
 * each entry into a FakeRequest. Texts go through PeerProcess::ToWire and FromWire so that any
 * byte survives the JSON, while file names go as Unix paths. The web port and the control port are
 * the same one.
 */
#include "FakeWebService.h"

#include <json/json.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

std::atomic<int> instanceCount{0};

std::string NextFolderTag() { return "fakeweb" + std::to_string(++instanceCount); }

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("fake web service: " + what); }

Json::Value Parse(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        Fail("unreadable answer: " + errors);
    return root;
}

Json::Value ToJson(const FakeAnswer& a)
{
    Json::Value v(Json::objectValue);
    v["status"] = a.status;
    v["content_type"] = PeerProcess::ToWire(a.contentType);
    // Just one of file and body is sent, and a file wins when both are set.
    if (!a.file.empty())
        v["file"] = PeerProcess::UnixPath(a.file);  // already UTF-8, as the peer's file system wants it
    else
        v["body"] = PeerProcess::ToWire(a.body);
    if (!a.location.empty())
        v["location"] = PeerProcess::ToWire(a.location);
    // Headers become members of one object, so a name listed twice keeps its last value.
    Json::Value headers(Json::objectValue);
    for (const auto& h : a.headers)
        headers[PeerProcess::ToWire(h.first)] = PeerProcess::ToWire(h.second);
    v["headers"] = headers;
    v["ignore_range"] = a.ignoreRange;
    v["no_length"] = a.noLength;
    v["delay_ms"] = a.delayMs;
    v["rate_bps"] = a.rateBytesPerSecond;
    // Zero is a real limit, closing before the first body byte, so only a negative value leaves
    // the member out. The cast picks the 64-bit constructor of Json::Value.
    if (a.closeAfter >= 0)
        v["close_after"] = static_cast<Json::Int64>(a.closeAfter);
    v["drop"] = a.drop;
    return v;
}

// Turns one log entry back into plain bytes and numbers. A member that is absent reads as null,
// which converts to 0, false or an empty string.
FakeRequest FromJson(const Json::Value& v)
{
    FakeRequest r;
    r.seq = v["seq"].asInt();
    r.ms = v["ms"].asInt64();
    r.method = PeerProcess::FromWire(v["method"].asString());
    r.target = PeerProcess::FromWire(v["target"].asString());
    r.path = PeerProcess::FromWire(v["path"].asString());
    r.query = PeerProcess::FromWire(v["query"].asString());
    const Json::Value& headers = v["headers"];
    for (const std::string& name : headers.getMemberNames())
        r.headers[PeerProcess::FromWire(name)] = PeerProcess::FromWire(headers[name].asString());
    r.status = v["status"].asInt();
    r.bytes = v["bytes"].asInt64();
    r.done = v["done"].asBool();
    return r;
}

}  // namespace

FakeAnswer FakeAnswer::Text(const std::string& body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.contentType = "text/plain";
    a.body = body;
    return a;
}

// Status and content type keep their defaults, 200 and application/octet-stream.
FakeAnswer FakeAnswer::File(const std::string& windowsPath)
{
    FakeAnswer a;
    a.file = windowsPath;
    return a;
}

FakeAnswer FakeAnswer::Redirect(const std::string& location, int status)
{
    FakeAnswer a;
    a.status = status;
    a.location = location;
    return a;
}

FakeAnswer FakeAnswer::Drop()
{
    FakeAnswer a;
    a.drop = true;
    return a;
}

// The lookup is exact and the logged names are lower-case, so "range" finds the header and "Range"
// does not. An empty result can also be a header with an empty value; HasHeader() tells the two
// apart.
std::string FakeRequest::Header(const std::string& name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// peer_ must stay declared before baseUrl_: members are initialised in that order, and the address
// needs the port that the started peer reported. Stop() empties the port list, so Port() is then 0
// while BaseUrl() keeps the old address.
FakeWebService::FakeWebService()
    : peer_(NextFolderTag(), DOVRELER_FAKE_WEB_PY, "fake web service"),
      baseUrl_("http://127.0.0.1:" + std::to_string(peer_.ControlPort()))
{
}

FakeWebService::~FakeWebService() = default;

void FakeWebService::Route(const std::string& method, const std::string& path, const std::vector<FakeAnswer>& answers,
                           bool prefix)
{
    Json::Value route(Json::objectValue);
    route["method"] = method;
    // The member name carries the kind of match: a path with prefix set is sent as "prefix",
    // otherwise as "path".
    route[prefix ? "prefix" : "path"] = PeerProcess::ToWire(path);
    Json::Value list(Json::arrayValue);
    for (const FakeAnswer& a : answers)
        list.append(ToJson(a));
    route["answers"] = list;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    peer_.Control("POST", "/_fake/route", Json::writeString(writer, route));
}

void FakeWebService::Reset() { peer_.Control("POST", "/_fake/reset"); }

std::vector<FakeRequest> FakeWebService::Requests(const std::string& path) const
{
    const Json::Value log = Parse(peer_.Control("GET", "/_fake/requests"));
    std::vector<FakeRequest> out;
    for (const Json::Value& entry : log) {
        FakeRequest r = FromJson(entry);
        // The peer sends its whole log; the filter compares the decoded path, so the query does
        // not matter.
        if (path.empty() || r.path == path)
            out.push_back(std::move(r));
    }
    return out;
}

bool FakeWebService::WaitForRequests(size_t count, const std::string& path, int timeoutMs) const
{
    std::string target = "/_fake/wait?count=" + std::to_string(count) + "&timeout_ms=" + std::to_string(timeoutMs);
    if (!path.empty())
        target += "&path=" + PeerProcess::PercentEncode(path);
    // The extra 10 s let the peer report its own timeout first, which gives false; a socket
    // timeout would throw instead.
    return Parse(peer_.Control("GET", target, std::string(), timeoutMs + 10000))["ok"].asBool();
}
