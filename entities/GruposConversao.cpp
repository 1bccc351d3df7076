#include "entities/GruposConversao.h"
#include "entities/UClassPreencheClassificacaoFiscal.h"
#include "entities/UClassPreencheConverteClientes.h"
#include "entities/UClassPreencheConverteFornecedores.h"
#include "entities/UClassPreencheConverteGruposProdutos.h"
#include "entities/UClassPreencheConverteProdutos.h"

namespace {
// Fills one Grupo from the filler type P. kColunasOrigem is split on the exact separator ", ", so
// "CODIGO, NOME" gives two columns, but "CODIGO,NOME" stays one. The lambda captures nothing, so
// it converts to the plain function pointer cria.
template <typename P>
GruposConversao::Grupo grupo(const char* chave, const char* nome, QStringList destino, QStringList referencia)
{
    return {QLatin1String(chave),
            QLatin1String(nome),
            QLatin1String(P::kPrefixo),
            QLatin1String(P::kTabelaOrigem),
            QString::fromLatin1(P::kColunasOrigem).split(QStringLiteral(", ")),
            std::move(destino),
            std::move(referencia),
            []() -> std::unique_ptr<Preenchedor> { return std::make_unique<P>(); },
            &P::kColunas};
}
}  // namespace

const std::vector<GruposConversao::Grupo>& GruposConversao::todos()
{
    // A function-local static is built on the first call and never changed afterwards. That keeps
    // every pointer returned by busca valid for the rest of the program.
    static const std::vector<Grupo> g = [] {
        std::vector<Grupo> v;
        v.push_back(grupo<TClassPreencheDadosClientes>("CLIENTES", "Clientes", {QStringLiteral("CLIENTE")}, {QStringLiteral("CIDADES")}));
        v.push_back(grupo<TClassPreencheDadosFornecedores>("FORNECEDORES", "Fornecedores", {QStringLiteral("FORNECE")},
                                                           {QStringLiteral("CIDADES")}));
        v.push_back(grupo<TClassPreencheDadosGruposProdutos>("GRUPOSPRODUTOS", "Grupos de produtos", {QStringLiteral("GRUPROD")}, {}));
        v.push_back(grupo<TClassPreencheDadosClassificacaoFiscal>("CLASSIFICACAOFISCAL", "Classificacao Fiscal", {QStringLiteral("CLASFISC")}, {}));
        // Products is the only group with two target tables, and it has three reference tables.
        v.push_back(grupo<TClassPreencheDadosProdutos>(
            "PRODUTOS", "Produtos", {QStringLiteral("PRODUTO"), QStringLiteral("COMPPROD")},
            {QStringLiteral("CADFABR"), QStringLiteral("CLASFISC"), QStringLiteral("GRUPROD")}));
        return v;
    }();
    return g;
}

const GruposConversao::Grupo* GruposConversao::busca(const QString& chave)
{
    // This is a linear search on the exact, case-sensitive key. The first match wins.
    for (const Grupo& g : todos())
        if (g.chave == chave)
            return &g;
    return nullptr;
}

QStringList GruposConversao::linhasParametros()
{
    QStringList l;
    for (const Grupo& g : todos())
        l.append(g.chave);
    // The two path lines always follow the group keys. With the five groups above, the list has
    // seven lines.
    return l << QStringLiteral("CAMINHO BD DESTINO") << QStringLiteral("CAMINHO BD ORIGEM");
}
