#include "delay_proxy/DelayProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace fat::tools {
namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error("delay proxy: " + what + ": " + std::strerror(errno));
}

void NonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one); // a chunk leaves when it is due
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Bytes read at one instant, passed on once they are due.
struct Chunk {
    Clock::time_point due;
    std::string bytes;
    std::size_t sent = 0;
};

// One direction of a connection: what was read from `from` and waits to be written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> queue;
    std::size_t queued = 0;
    bool ended = false;    // `from` has nothing more to send
    bool shutDown = false; // the end was passed on to `to`

    bool drained() const { return queue.empty(); }
    bool readyToWrite(Clock::time_point now) const { return !queue.empty() && queue.front().due <= now; }
};

struct Link {
    Direction up;   // client -> server
    Direction down; // server -> client
    bool clientReceived = false; // bytes reached the client since it last sent
    bool failed = false;

    bool finished() const { return failed || (up.ended && down.ended && up.drained() && down.drained()); }
};

// Reads what `d.from` has; false at its end or on an error.
bool ReadInto(Direction& d, Clock::time_point due, std::atomic<std::uint64_t>& bytes) {
    char buffer[65536];
    const ssize_t got = read(d.from, buffer, sizeof buffer);
    if (got > 0) {
        d.queue.push_back({due, std::string(buffer, static_cast<std::size_t>(got)), 0});
        d.queued += static_cast<std::size_t>(got);
        bytes += static_cast<std::uint64_t>(got);
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    d.ended = true;
    return got == 0;
}

// Writes the due chunks in order; false on an error. Sets `wrote` when any byte left.
bool WriteDue(Direction& d, Clock::time_point now, bool& wrote) {
    while (d.readyToWrite(now)) {
        Chunk& c = d.queue.front();
        const ssize_t put = write(d.to, c.bytes.data() + c.sent, c.bytes.size() - c.sent);
        if (put < 0) return errno == EAGAIN || errno == EINTR;
        wrote = true;
        c.sent += static_cast<std::size_t>(put);
        d.queued -= static_cast<std::size_t>(put);
        if (c.sent < c.bytes.size()) return true;
        d.queue.pop_front();
    }
    if (d.ended && d.queue.empty() && !d.shutDown) {
        shutdown(d.to, SHUT_WR);
        d.shutDown = true;
    }
    return true;
}

// Closes a socket with a reset rather than an orderly end, so that its peer sees a broken
// connection at once.
void CloseWithReset(int fd) {
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(fd);
}

} // namespace

DelayProxy::DelayProxy(int targetPort, std::chrono::microseconds oneWayDelay, ProxyLimits limits,
                       ProxyCounters* counters)
    : targetPort_(targetPort), delay_(oneWayDelay), limits_(limits), counters_(counters ? counters : &ownCounters_) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw SystemError("socket");
    sockaddr_in a = Loopback(0);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 16) != 0) {
        close(listenFd_);
        throw SystemError("cannot listen on 127.0.0.1");
    }
    socklen_t size = sizeof a;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    NonBlocking(listenFd_);
    if (pipe2(cutPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(listenFd_);
        throw SystemError("pipe");
    }
}

DelayProxy::~DelayProxy() {
    stop();
    close(listenFd_);
    close(cutPipe_[0]);
    close(cutPipe_[1]);
}

void DelayProxy::cutConnections() {
    std::unique_lock lock(cutMutex_);
    const char c = 'c';
    if (write(cutPipe_[1], &c, 1) != 1) throw SystemError("cannot ask for the cut");
    const std::uint64_t ticket = ++cutsAsked_;
    if (!cutDone_.wait_for(lock, std::chrono::seconds(10), [&] { return cutsMade_ >= ticket; }))
        throw std::runtime_error("delay proxy: the connections were not cut (is the proxy serving?)");
}

void DelayProxy::start() {
    if (thread_.joinable()) return;
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw SystemError("pipe");
    thread_ = std::thread([this] { run(stopPipe_[0]); });
}

void DelayProxy::stop() {
    if (!thread_.joinable()) return;
    close(stopPipe_[1]); // the loop sees the hang-up
    thread_.join();
    close(stopPipe_[0]);
    stopPipe_[0] = stopPipe_[1] = -1;
}

void DelayProxy::run(int stopFd) {
    const Clock::time_point end = Clock::now() + limits_.lifetime;
    std::list<Link> links;
    std::vector<pollfd> fds;
    std::vector<std::pair<Link*, bool>> owners; // per pollfd after the first two: its link, and whether it is the client

    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= end) break;

        // Sleep until something can be read or written, or the next chunk is due.
        Clock::time_point wake = end;
        fds.assign({{stopFd, POLLIN, 0}, {listenFd_, POLLIN, 0}, {cutPipe_[0], POLLIN, 0}});
        owners.clear();
        for (Link& l : links) {
            for (Direction* d : {&l.up, &l.down}) {
                if (!d->queue.empty() && d->queue.front().due > now && d->queue.front().due < wake)
                    wake = d->queue.front().due;
            }
            const auto events = [&](const Direction& reading, const Direction& writing) {
                short e = 0;
                if (!reading.ended && reading.queued < limits_.maxQueuedBytes) e |= POLLIN;
                if (writing.readyToWrite(now)) e |= POLLOUT;
                return e;
            };
            // A descriptor with nothing to wait for is left out (negative), so that a peer's
            // hang-up does not wake the loop over and over while chunks wait for their time.
            const short toServer = events(l.up, l.down);
            const short toClient = events(l.down, l.up);
            fds.push_back({toServer ? l.up.from : -1, toServer, 0});
            owners.emplace_back(&l, true);
            fds.push_back({toClient ? l.down.from : -1, toClient, 0});
            owners.emplace_back(&l, false);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
        timespec timeout{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
        if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) break;
        if (fds[0].revents) break; // asked to stop, or the asking end went away
        if (fds[2].revents & POLLIN) {
            // Every request waiting in the pipe (a byte each) is answered by this one cut.
            std::uint64_t answered = 0;
            char drain[64];
            for (ssize_t got; (got = read(cutPipe_[0], drain, sizeof drain)) > 0;) answered += static_cast<std::uint64_t>(got);
            for (Link& l : links) {
                CloseWithReset(l.up.from);
                CloseWithReset(l.down.from);
            }
            links.clear();
            {
                std::lock_guard lock(cutMutex_);
                cutsMade_ += answered;
            }
            cutDone_.notify_all();
            continue;
        }

        const Clock::time_point at = Clock::now();
        const Clock::time_point due = at + delay_;
        if (fds[1].revents & POLLIN) {
            for (int client; (client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                if (static_cast<int>(links.size()) >= limits_.maxConnections) {
                    close(client);
                    continue;
                }
                const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in target = Loopback(targetPort_);
                if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
                    if (server >= 0) close(server);
                    close(client);
                    continue;
                }
                NonBlocking(client);
                NonBlocking(server);
                Link& l = links.emplace_back();
                l.up.from = l.down.to = client;
                l.up.to = l.down.from = server;
                ++counters_->connections;
            }
        }
        for (std::size_t i = 3; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            Link& l = *owners[i - 3].first;
            const bool client = owners[i - 3].second;
            Direction& reading = client ? l.up : l.down;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const std::size_t before = reading.queue.size();
                if (!ReadInto(reading, due, client ? counters_->bytesToServer : counters_->bytesToClient))
                    l.failed = true;
                // A client that sends again after something reached it starts a new turn.
                if (client && reading.queue.size() > before && l.clientReceived) {
                    ++counters_->roundTrips;
                    l.clientReceived = false;
                }
            }
        }
        // Everything due goes out, in order, whichever descriptor woke the loop.
        const Clock::time_point writeAt = Clock::now();
        for (auto it = links.begin(); it != links.end();) {
            bool wrote = false;
            if (!WriteDue(it->up, writeAt, wrote)) it->failed = true;
            bool toClient = false;
            if (!WriteDue(it->down, writeAt, toClient)) it->failed = true;
            if (toClient) it->clientReceived = true;
            if (it->finished()) {
                close(it->up.from);
                close(it->down.from);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Link& l : links) {
        close(l.up.from);
        close(l.down.from);
    }
}

} // namespace fat::tools
