#pragma once
// The data module with the steps of its operations reachable, for tests that run one step on
// its own (set a module up piece by piece, or check a step's result directly).
#include "datamodule/TDM.h"

namespace fat::test {

class EtapasTDM : public TDM {
public:
    using TDM::AdicionarPrazo;
    using TDM::BuscarPrazoTabela;
    using TDM::CarregarParametros;
    using TDM::CarregarParcelas;
    using TDM::Conectar;
    using TDM::CopiarItensPedido;
    using TDM::CriarPedidos;
    using TDM::LerPrazoObservacao;
    using TDM::PrepararItens;
    using TDM::PrepararPrazos;
    using TDM::TotalizarItensNota;
};

} // namespace fat::test
