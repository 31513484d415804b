#pragma once
#include <string>

namespace fat::directory {

// Why the last load of the company list failed, in the terms the user is told. The developer's
// account (which may quote the answer) stays in TQDXConnection::LastLoadError.
struct FalhaCarga {
    enum class Tipo {
        Nenhuma,               // the list arrived (it may hold no company)
        ServidorInacessivel,   // refused, unreachable, connection dropped
        ServidorNaoEncontrado, // the server's (or the proxy's) name does not resolve
        TempoEsgotado,         // no answer within the read timeout
        StatusHttp,            // an answer with a status other than 2xx
        RespostaInvalida,      // an answer that does not decode into a list of companies
    };
    Tipo tipo = Tipo::Nenhuma;
    int status = 0; // the HTTP status of StatusHttp
};

// The "Falha ao conectar." texts, in Portuguese, naming the directory server by its host as the
// INI file gives it. They never quote the answer: it holds the databases' locations and passwords.
// A load that failed, or a list that arrived empty (Tipo::Nenhuma).
std::string TextoFalhaCarga(const FalhaCarga& falha, const std::string& host, int timeoutMs);
// The list names no database of the main kind for the company taken.
std::string TextoSemBancoPrincipal(const std::string& host);

} // namespace fat::directory
