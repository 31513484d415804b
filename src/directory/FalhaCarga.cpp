/*
 * Builds the Portuguese texts the user sees when the company list fails to load or lacks a main
 * database, each naming the directory server by the host passed in.
 */
#include "directory/FalhaCarga.h"

#include "platform/core/Win1252.h"

#include <algorithm>

namespace fat::directory {
namespace {

std::string Segundos(int ms) {
    // Rounds up to whole seconds, never below one: 5000 gives 5, 1001 gives 2, and 0 or a negative
    // value gives 1, which takes the singular word.
    const int s = std::max((ms + 999) / 1000, 1);
    return std::to_string(s) + (s == 1 ? " segundo" : " segundos");
}

} // namespace

std::string TextoFalhaCarga(const FalhaCarga& falha, const std::string& host, int timeoutMs) {
    const std::string servidor = Win1252("o servidor de diretório ") + host;
    switch (falha.tipo) {
    case FalhaCarga::Tipo::ServidorInacessivel:
        return Win1252("Não foi possível conectar com ") + servidor + ".";
    case FalhaCarga::Tipo::ServidorNaoEncontrado:
        return Win1252("Não foi possível encontrar ") + servidor + Win1252(": o nome não foi reconhecido na rede.");
    case FalhaCarga::Tipo::TempoEsgotado:
        // The literal ends in "d" so that it joins the "o" opening servidor into a single word;
        // the same holds for the invalid-answer text.
        return Win1252("Não houve resposta d") + servidor + " em " + Segundos(timeoutMs) + ".";
    case FalhaCarga::Tipo::StatusHttp:
        return Win1252("O servidor de diretório ") + host + " respondeu com o status HTTP " +
               std::to_string(falha.status) + ".";
    case FalhaCarga::Tipo::RespostaInvalida:
        return Win1252("A resposta d") + servidor + Win1252(" não é uma lista de empresas válida.");
    case FalhaCarga::Tipo::Nenhuma:
        break;
    }
    // Reached for Nenhuma, where the list arrived holding no company, and for any value outside
    // the listed cases.
    return Win1252("Nenhuma empresa foi recebida do servidor de diretório ") + host + ".";
}

std::string TextoSemBancoPrincipal(const std::string& host) {
    return Win1252("A empresa informada pelo servidor de diretório ") + host +
           Win1252(" não tem banco de dados do tipo principal.");
}

} // namespace fat::directory
