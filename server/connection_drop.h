#pragma once

namespace httplib {
struct Request;
}

// Cuts the connection a request came on, so that the client receives no
// answer at all. Returns false where the connection cannot be found.
class ConnectionDrop {
public:
    static bool cut(const httplib::Request &request);
};
