// adb's port forwarding, as the stand-in does it: a relay that listens on 127.0.0.1:<pc port>
// and joins every accepted connection to the endpoint that stands for the phone's port (the
// fake companion app), copying bytes both ways until either side closes. A forward asked again
// only changes the endpoint of later connections. A forward without an endpoint closes what it
// accepts at once, as adb does when nothing listens on the phone.
#pragma once

#include <string>

// endpoint: "host:port", or empty. False when the PC port cannot be listened on.
bool StartPhoneRelay(int pcPort, const std::string& endpoint);
