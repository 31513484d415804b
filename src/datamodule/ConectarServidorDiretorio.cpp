// The database named by the directory server: the list of companies, chosen automatically when
// there are fewer than two, otherwise by the user.
#include "datamodule/TDM.h"

#include "directory/DatabaseSelection.h"
#include "directory/QDXConnection.h"
#include "platform/core/Errors.h"
#include "platform/core/UserMessages.h"
#include "platform/net/HttpClient.h"

namespace fat {

void TDM::ConectarServidorDiretorio(const std::string& host, std::string& location, std::string& password) {
    directory::TQDXConnection& qdx = directory::QDXConnection();
    bool cancelled = false;
    try {
        qdx.SetHost(host);
        qdx.LoadDatabases();
        if (qdx.CompanyCount() < 2) {
            qdx.SetSelectedDatabase(directory::FirstDatabase(qdx.Company(0), 0, 0, false));
            if (qdx.CompanyCount() == 0)
                throw Error(directory::TextoFalhaCarga(qdx.LastLoadFailure(), host, qdx.Http().readTimeoutMs()));
        } else {
            cancelled = qdx.SelectDatabase(0) == directory::DialogResult::Cancel;
        }
        if (!cancelled && !qdx.SelectedDatabase()) throw Error(directory::TextoSemBancoPrincipal(host));
        if (!cancelled) {
            location = qdx.SelectedDatabase()->Host;
            password = qdx.SelectedDatabase()->Password;
        }
    } catch (const std::exception& e) {
        // The texts raised here name what failed and the server; none quotes the answer.
        ShowMessageBox(MessageIcon::Error, e.what(), "Falha ao conectar.");
        EndProcess(0);
    }
    if (cancelled) EndProcess(0);
}

} // namespace fat
