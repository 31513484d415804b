#pragma once
#include <QObject>

class QSocketNotifier;

namespace fat {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C, a closed terminal) turned into a Qt
// signal on the main thread. The handler only writes the signal's number into a socket pair; the
// event loop reads it and emits `pedido`, so the work of ending runs outside the handler.
//
// Created after the database client library installed its own handlers (it does at the first
// connection), which would otherwise swallow these signals. The destructor restores the default
// actions.
class TSinaisTermino : public QObject {
    Q_OBJECT
public:
    explicit TSinaisTermino(QObject* parent = nullptr);
    ~TSinaisTermino() override;
    TSinaisTermino(const TSinaisTermino&) = delete;
    TSinaisTermino& operator=(const TSinaisTermino&) = delete;

    static const int Sinais[3];

signals:
    void pedido(int sinal);

private:
    QSocketNotifier* notificador_ = nullptr;
    void ler();
};

} // namespace fat
