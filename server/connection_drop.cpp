#include "connection_drop.h"

#include <httplib.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

#ifndef _WIN32
bool matches(const sockaddr_storage &address, const std::string &ip, int port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&address);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return ntohs(in->sin_port) == port && ip == text;
    }
    if (address.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&address);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return ntohs(in6->sin6_port) == port && ip == text;
    }
    return false;
}

// The process's open descriptors: listed by /proc where there is one,
// otherwise every number up to the descriptor limit.
std::vector<int> openDescriptors()
{
    std::vector<int> fds;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        try {
            fds.push_back(std::stoi(entry.path().filename().string()));
        } catch (const std::exception &) {
        }
    }
    if (!fds.empty())
        return fds;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t highest = limit.rlim_cur == RLIM_INFINITY ? 65536 : std::min<rlim_t>(limit.rlim_cur, 65536);
    for (rlim_t fd = 0; fd < highest; ++fd)
        fds.push_back(int(fd));
    return fds;
}
#endif

} // namespace

// cpp-httplib gives a handler no access to its socket, so the socket is found
// among the process's descriptors by its two addresses and shut down; the
// library then fails to write the answer and closes it.
bool ConnectionDrop::cut(const httplib::Request &request)
{
#ifdef _WIN32
    (void)request;
    return false;
#else
    for (const int fd : openDescriptors()) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0
            || !matches(peer, request.remote_addr, request.remote_port))
            continue;
        sockaddr_storage local{};
        size = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &size) != 0
            || !matches(local, request.local_addr, request.local_port))
            continue;
        return shutdown(fd, SHUT_RDWR) == 0;
    }
    return false;
#endif
}
