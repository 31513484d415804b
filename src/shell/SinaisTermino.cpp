/*
 * Turns termination signals into a Qt signal through a non-blocking socket pair. The handler
 * writes the signal's number as one byte into one end. A notifier on the other end wakes the event
 * loop, which emits one request per byte read. The pair is file-level state, so only one watcher
 * can exist at a time.
 */
#include "shell/SinaisTermino.h"

#include "platform/core/Errors.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fat {
namespace {

// The pair's ends: the handler writes into [0], the event loop reads [1]. One set per process.
int par[2] = {-1, -1};

void AoSinal(int sinal) {
    // The write may change errno under the interrupted code, so errno is put back before
    // returning.
    const int salvo = errno;
    const unsigned char byte = static_cast<unsigned char>(sinal);
    [[maybe_unused]] const ssize_t n = ::write(par[0], &byte, 1); // a full pair already has a request
    errno = salvo;
}

} // namespace

const int TSinaisTermino::Sinais[3] = {SIGTERM, SIGINT, SIGHUP};

TSinaisTermino::TSinaisTermino(QObject* parent) : QObject(parent) {
    if (par[0] >= 0) throw Error("The termination signals are already being watched");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, par) != 0)
        throw Error(std::string("socketpair: ") + std::strerror(errno));
    notificador_ = new QSocketNotifier(par[1], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, [this] { ler(); });
    struct sigaction acao {};
    acao.sa_handler = &AoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : Sinais) ::sigaction(sinal, &acao, nullptr);
}

TSinaisTermino::~TSinaisTermino() {
    for (int sinal : Sinais) ::signal(sinal, SIG_DFL);
    delete notificador_;
    ::close(par[0]);
    ::close(par[1]);
    par[0] = par[1] = -1;
}

void TSinaisTermino::ler() {
    unsigned char bytes[16];
    ssize_t n;
    // The read end is non-blocking, so the loop ends with -1 once the pair is drained instead of
    // waiting.
    while ((n = ::read(par[1], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i) emit pedido(bytes[i]);
}

} // namespace fat
