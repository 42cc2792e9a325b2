/*
 * Drives a scripted phone peer over its HTTP control port: scenarios and actions go out as JSON,
 * and the event log comes back as JSON. Texts pass through PeerProcess::ToWire on the way out and
 * FromWire on the way back, because a JSON string cannot carry arbitrary bytes. Received() and
 * Commands() are filters over Events(), which asks the peer afresh on each call, so no part of the
 * log is held here.
 */
#include "FakePhone.h"

#include <json/json.h>

#include <atomic>
#include <memory>
#include <stdexcept>

// The extern declarations in the header give both arrays external linkage; without them a const at
// namespace scope would be private to this file.
const char kFakePhoneEndOfList[] = "end_\xC8\xA1\xCD\xEA";
const char kFakePhoneAllTaken[] = "\xCA\xFD\xBE\xDD\xD2\xD1\xB1\xBB\xC8\xA1\xCD\xEA";

namespace {

std::atomic<int> instanceCount{0};

// The count gives each instance in the process its own tag: fakephone1, then fakephone2.
std::string NextFolderTag() { return "fakephone" + std::to_string(++instanceCount); }

Json::Value Parse(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        throw std::runtime_error("fake phone: unreadable answer: " + errors);
    return root;
}

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

Json::Value ToJson(const std::vector<FakePhoneAction>& actions)
{
    Json::Value list(Json::arrayValue);
    for (const FakePhoneAction& a : actions) {
        Json::Value v(Json::objectValue);
        if (a.delayMs > 0)
            v["delay_ms"] = a.delayMs;
        if (!a.send.empty())
            v["send"] = PeerProcess::ToWire(a.send);
        if (a.close)
            v["close"] = true;
        // Delay(0) sets none of the members above, so it goes out with delay_ms 0 instead of as an
        // empty object.
        if (v.empty())
            v["delay_ms"] = 0;
        list.append(v);
    }
    return list;
}

}  // namespace

FakePhoneAction FakePhoneAction::Send(const std::string& text, int delayMs)
{
    FakePhoneAction a;
    a.send = text;
    a.delayMs = delayMs;
    return a;
}

FakePhoneAction FakePhoneAction::Delay(int ms)
{
    FakePhoneAction a;
    a.delayMs = ms;
    return a;
}

FakePhoneAction FakePhoneAction::Close()
{
    FakePhoneAction a;
    a.close = true;
    return a;
}

FakePhone::FakePhone() : peer_(NextFolderTag(), DOVRELER_FAKE_PHONE_PY, "fake phone")
{
    // Failing here still stops the peer: peer_ is already constructed, so its destructor runs.
    if (peer_.Ports().size() != 2)
        peer_.Fail("expected a control port and a phone port");
    port_ = peer_.Ports()[1];
}

int FakePhone::Port() const { return port_; }

void FakePhone::Script(const FakePhoneScenario& scenario)
{
    Json::Value v(Json::objectValue);
    Json::Value apps(Json::arrayValue);
    for (const std::string& app : scenario.apps)
        apps.append(PeerProcess::ToWire(app));
    v["apps"] = apps;
    v["end"] = PeerProcess::ToWire(scenario.end);
    v["on_connect"] = ToJson(scenario.onConnect);
    v["answer_delay_ms"] = scenario.answerDelayMs;
    // Zero is a real limit and is sent; a negative value leaves the member out.
    if (scenario.closeAfterAnswers >= 0)
        v["close_after_answers"] = scenario.closeAfterAnswers;
    v["refuse"] = scenario.refuse;
    peer_.Control("POST", "/_fake/scenario", Write(v));
}

bool FakePhone::Act(const std::vector<FakePhoneAction>& actions)
{
    Json::Value v(Json::objectValue);
    v["actions"] = ToJson(actions);
    // The answer comes after the actions ran, so their delays must fit into this receive timeout
    // of two minutes.
    return Parse(peer_.Control("POST", "/_fake/act", Write(v), 120000))["ok"].asBool();
}

std::vector<FakePhoneEvent> FakePhone::Events(const std::string& kind) const
{
    std::vector<FakePhoneEvent> out;
    for (const Json::Value& e : Parse(peer_.Control("GET", "/_fake/events"))) {
        FakePhoneEvent event;
        event.seq = e["seq"].asInt();
        event.ms = e["ms"].asInt64();
        event.connection = e["connection"].asInt();
        event.kind = e["kind"].asString();
        event.data = PeerProcess::FromWire(e["data"].asString());
        if (kind.empty() || event.kind == kind)
            out.push_back(std::move(event));
    }
    return out;
}

std::string FakePhone::Received(int connection) const
{
    std::string bytes;
    // One text may arrive split over several recv events, so the pieces are joined in log order.
    for (const FakePhoneEvent& e : Events("recv"))
        if (e.connection == connection)
            bytes += e.data;
    return bytes;
}

std::vector<std::string> FakePhone::Commands(int connection) const
{
    std::vector<std::string> words;
    for (const FakePhoneEvent& e : Events("command"))
        if (e.connection == connection)
            words.push_back(e.data);
    return words;
}

bool FakePhone::WaitFor(const std::string& kind, size_t count, const std::string& data, int connection,
                        int timeoutMs) const
{
    std::string target = "/_fake/wait?kind=" + PeerProcess::PercentEncode(kind) + "&count=" + std::to_string(count) +
                         "&timeout_ms=" + std::to_string(timeoutMs);
    if (!data.empty())
        target += "&data=" + PeerProcess::PercentEncode(data);
    // Connections count from 1, so 0 stands for any connection and is not sent.
    if (connection > 0)
        target += "&connection=" + std::to_string(connection);
    // The socket waits 10 s longer than the peer, so an expired wait comes back as false and not
    // as an exception: a timeout of 10000 gives a receive timeout of 20000.
    return Parse(peer_.Control("GET", target, std::string(), timeoutMs + 10000))["ok"].asBool();
}
