/*
 * Implements the directory client. The constructor sets up the HTTP client with basic
 * authentication, a read timeout and a credential callback, then derives the URL and credentials
 * from an empty host and the first system. LoadDatabases resets the failure state and fetches the
 * list path through GetText, which rejects non-2xx answers and optionally decodes the body.
 * ParseCompanies then turns the JSON array into company records. Every failure is caught, mapped
 * to a FalhaCarga kind, and leaves the list empty and the client offline.
 */
#include "directory/QDXConnection.h"

#include "directory/CompanyList.h"
#include "directory/JsonArray.h"
#include "directory/QDXConnectionThread.h"
#include "directory/ResponseCodec.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"

namespace fat::directory {
namespace {

// An oversized answer counts as an invalid answer; refused connections, protocol errors and any
// unlisted kind count as an unreachable server.
FalhaCarga::Tipo FalhaDeRede(net::NetError::Kind kind) {
    switch (kind) {
    case net::NetError::Kind::HostNotFound: return FalhaCarga::Tipo::ServidorNaoEncontrado;
    case net::NetError::Kind::Timeout: return FalhaCarga::Tipo::TempoEsgotado;
    case net::NetError::Kind::TooLarge: return FalhaCarga::Tipo::RespostaInvalida;
    case net::NetError::Kind::CouldNotConnect:
    case net::NetError::Kind::Protocol: break;
    }
    return FalhaCarga::Tipo::ServidorInacessivel;
}

} // namespace

TQDXConnection::TQDXConnection() {
    worker_ = std::make_unique<TQDXConnectionThread>([this] { PeriodicStep(); });
    http_ = std::make_unique<net::HttpClient>();
    http_->setBasicAuthentication(true);
    http_->setReadTimeoutMs(kReadTimeoutMs);
    // The callback reads the members at call time, so credentials changed later by SetSistema
    // apply without reinstalling it.
    http_->setAuthorizationHandler([this](std::string& user, std::string& password) {
        user = userName_;
        password = password_;
        return true;
    });
    // Must follow the creation of http_, since SetSistema writes the credentials into it.
    SetHost("");
    SetSistema(TSistema::First);
}

TQDXConnection::~TQDXConnection() {
    worker_.reset(); // stop and join before anything it might refer to goes
}

void TQDXConnection::PeriodicStep() {
    // Nothing to do periodically in this product; the worker only sleeps.
}

void TQDXConnection::SetHost(const std::string& value) {
    host_ = value;
    const auto colon = value.find(':');
    hostName_ = value.substr(0, colon);
    port_ = kDefaultPort;
    if (colon != std::string::npos) {
        // "srv:9090" gives 9090; "srv:abc" or "srv:70000" keeps 8080; with no colon substr takes
        // the whole text as the host name.
        const int port = StrToIntDef(value.substr(colon + 1), kDefaultPort);
        if (port >= 1 && port <= 65535) port_ = port;
    }
    baseUrl_ = "http://" + hostName_ + ":" + std::to_string(port_);
}

void TQDXConnection::SetSistema(TSistema value) {
    sistema_ = value;
    if (value == TSistema::First || value == TSistema::Second) {
        userName_ = kUserName;
        password_ = kPassword;
        http_->setCredentials(userName_, password_);
    }
}

const TCompanyInfo* TQDXConnection::Company(int index) const {
    if (index < 0 || index >= CompanyCount()) return nullptr;
    return companies_[static_cast<std::size_t>(index)].get();
}

std::string TQDXConnection::GetText(const std::string& url) {
    const net::HttpResponse response = http_->get(url);
    if (!response.succeeded())
        throw HttpStatusError(response.status, "The directory server answered HTTP status " +
                                                   std::to_string(response.status) + " for " + url);
    return encrypt_ ? DecodeResponse(response.body) : response.body;
}

std::string TQDXConnection::DecodeResponse(std::string_view body) const {
    return DecodeDirectoryResponse(body);
}

void TQDXConnection::LoadDatabases() noexcept {
    try {
        http_->setProxy(proxy_);
        http_->setCredentials(userName_, password_);
        // Set before the fetch so that any throw leaves the client offline; only a successful
        // ParseCompanies for the first system clears it.
        offline_ = true;
        lastLoadError_.clear();
        lastLoadFailure_ = {};
        // The return skips the clean-up below, which runs only after one of the handlers recorded
        // a failure.
        ParseCompanies(GetText(baseUrl_ + kListPath));
        return;
    } catch (const net::NetError& e) {
        lastLoadError_ = e.what();
        lastLoadFailure_ = {FalhaDeRede(e.kind())};
    } catch (const HttpStatusError& e) {
        lastLoadError_ = e.what();
        lastLoadFailure_ = {FalhaCarga::Tipo::StatusHttp, e.status()};
    } catch (const std::exception& e) {
        lastLoadError_ = e.what();
        lastLoadFailure_ = {FalhaCarga::Tipo::RespostaInvalida};
    } catch (...) {
        lastLoadError_ = "unknown error";
        lastLoadFailure_ = {FalhaCarga::Tipo::RespostaInvalida};
    }
    companies_.clear();
    selectedDatabase_ = nullptr;
    offline_ = true;
}

void TQDXConnection::ParseCompanies(const std::string& text) {
    // Parsed before the old list is dropped, so every system needs a valid array even though only
    // the first reads it.
    const TJSONArray list(text);
    companies_.clear();
    selectedDatabase_ = nullptr;
    // Other systems end with an empty list, still offline, and no failure recorded.
    if (sistema_ != TSistema::First) return; // nothing to parse; stays offline

    companies_ = ReadCompanies(list);
    offline_ = false;
}

TQDXConnection& QDXConnection() {
    // Built on the first call; the language makes this initialisation happen once even with
    // concurrent callers.
    static TQDXConnection instance;
    return instance;
}

} // namespace fat::directory
