// The benchmark's delay proxy in front of a small echo server: bytes arrive whole and in order,
// each direction is held for the delay, and the turns of a conversation are counted as round trips.
#include "delay_proxy/DelayProxy.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using fat::tools::DelayProxy;

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Sends back everything it receives, one connection after another: the next is served once the
// other side of the current one has ended.
class EchoServer {
public:
    EchoServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(fd_, 4), 0);
        socklen_t size = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0;) {
                char buffer[4096];
                for (ssize_t got; (got = read(c, buffer, sizeof buffer)) > 0;)
                    for (ssize_t put = 0; put < got;) {
                        const ssize_t n = write(c, buffer + put, static_cast<std::size_t>(got - put));
                        if (n <= 0) break;
                        put += n;
                    }
                close(c);
            }
        });
    }
    ~EchoServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        ASSERT_GT(n, 0);
        put += static_cast<std::size_t>(n);
    }
}

std::string ReceiveExactly(int fd, std::size_t size) {
    std::string got;
    char buffer[8192];
    while (got.size() < size) {
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

struct Conversation : ::testing::Test {
    EchoServer echo;
};

TEST_F(Conversation, BytesArriveWholeAndInOrderAcrossManyChunks) {
    DelayProxy proxy(echo.port(), 1ms);
    proxy.start();
    const int fd = Connect(proxy.port());
    std::string sent;
    for (int i = 0; i < 200000; ++i) sent += static_cast<char>('a' + (i * 7919) % 26);
    // Written while the echo comes back, so that both directions hold many chunks at once.
    std::thread writer([&] { SendAll(fd, sent); });
    const std::string back = ReceiveExactly(fd, sent.size());
    writer.join();
    close(fd);
    EXPECT_EQ(back.size(), sent.size());
    EXPECT_TRUE(back == sent) << "the bytes came back changed or out of order";
}

TEST_F(Conversation, EachDirectionIsHeldForTheDelay) {
    for (auto delay : {0ms, 15ms, 40ms}) {
        SCOPED_TRACE(delay.count());
        EchoServer server;
        DelayProxy proxy(server.port(), delay);
        proxy.start();
        const int fd = Connect(proxy.port());
        const auto start = std::chrono::steady_clock::now();
        SendAll(fd, "ping");
        EXPECT_EQ(ReceiveExactly(fd, 4), "ping");
        const auto took = std::chrono::steady_clock::now() - start;
        close(fd);
        EXPECT_GE(took, 2 * delay); // there and back
        EXPECT_LT(took, 2 * delay + 2s);
    }
}

TEST_F(Conversation, CountsTheTurnsInWhichTheClientSendsAfterItReceived) {
    // Long enough that the requests sent one after another all leave before any answer is back,
    // even on a busy machine.
    DelayProxy proxy(echo.port(), 30ms);
    proxy.start();
    const int fd = Connect(proxy.port());
    // Three requests each waiting for its answer: the second and third follow an answer.
    for (const char* request : {"one", "two", "six"}) {
        SendAll(fd, request);
        EXPECT_EQ(ReceiveExactly(fd, 3), request);
    }
    EXPECT_EQ(proxy.roundTrips(), 2u);
    // Requests sent one after another without waiting are one turn, however many there are.
    SendAll(fd, "abc");
    SendAll(fd, "def");
    SendAll(fd, "ghi");
    EXPECT_EQ(ReceiveExactly(fd, 9), "abcdefghi");
    EXPECT_EQ(proxy.roundTrips(), 3u);
    close(fd);
    EXPECT_EQ(proxy.counters().connections.load(), 1u);
    EXPECT_EQ(proxy.counters().bytesToServer.load(), 18u);
}

TEST(DelayProxyLimits, RefusesConnectionsBeyondItsBound) {
    EchoServer echo;
    fat::tools::ProxyLimits limits;
    limits.maxConnections = 1;
    DelayProxy proxy(echo.port(), 0ms, limits);
    proxy.start();
    const int first = Connect(proxy.port());
    SendAll(first, "x");
    EXPECT_EQ(ReceiveExactly(first, 1), "x");
    const int second = Connect(proxy.port()); // accepted by the kernel, closed by the proxy
    char c;
    EXPECT_EQ(read(second, &c, 1), 0);
    close(second);
    close(first);
}

// A cut breaks what the proxy carries at that moment, on both sides, drops the bytes it still
// holds, and leaves the proxy serving new connections.
TEST_F(Conversation, ACutBreaksBothSidesOfEveryConnectionAndNewOnesAreServed) {
    DelayProxy proxy(echo.port(), 300ms);
    proxy.start();
    const int fd = Connect(proxy.port());
    SendAll(fd, "one");
    EXPECT_EQ(ReceiveExactly(fd, 3), "one");
    SendAll(fd, "held");
    std::this_thread::sleep_for(20ms); // read by the proxy, held for far longer
    proxy.cutConnections();
    char c;
    errno = 0;
    const ssize_t got = read(fd, &c, 1);
    EXPECT_EQ(got, -1) << "the client saw an orderly end or bytes, not a broken connection";
    EXPECT_EQ(errno, ECONNRESET);
    close(fd);
    EXPECT_EQ(proxy.counters().bytesToServer.load(), 7u);

    // The echo server serves one connection at a time: it answers the next only because the
    // cut ended its side of the first too.
    const int again = Connect(proxy.port());
    SendAll(again, "two");
    EXPECT_EQ(ReceiveExactly(again, 3), "two");
    proxy.cutConnections();
    const int third = Connect(proxy.port());
    SendAll(third, "six");
    EXPECT_EQ(ReceiveExactly(third, 3), "six");
    close(third);
    close(again);
    EXPECT_EQ(proxy.counters().connections.load(), 3u);
    proxy.cutConnections(); // nothing to cut
}

} // namespace
