#pragma once
#include <QString>

// The kinds of the check's findings, as the terminal groups them and the operator's guide
// explains them, kept in one list: every finding with a kind takes it from here, so the guide's
// test sees each kind a check can give. A kind that carries a value (a column's width, a row's
// failure) has it after its fixed words.
class TiposAchado {
public:
    enum Tipo {
        TextoDecomposto,
        DuplaCorrigida,
        DuplaEmParte,
        DuplaSemReparo,
        ControleRemovido,
        ControleRecusado,
        ForaDoWin1252,
        DataIlegivel,
        DataZerada,
        NumeroIlegivel,
        NumeroVazio,
        AtivoEstranho,
        FracionadoEstranho,
        Cortado,            // %1 the target column, %2 which characters stay
        CpfDigitos,
        CnpjDigitos,
        DocumentoUmDigito,
        DocumentoForma,
        DocumentoRepetido,  // %1 the group's rows ("clientes")
        EstadoInvalido,
        EstadoPorExtenso,
        CepInvalido,
        CepZerado,
        CodigoBarras,
        CodigoBarrasRepetido,
        FalhaDeLinha,       // %1 the failure's message without its values
        MaiorQueColuna,     // %1 the column's width
        CodigoRepetido,
        CidadesNovas,
        CidadesParecidas,
        FabricantesNovos,
        FabricantesParecidos,
        ClassificacoesNovas,
        ClassificacoesParecidas,
        Quantos
    };

    // The kind's wording, its values still to fill with arg().
    static QString texto(Tipo t);
    // The words before its first value: what the guide names.
    static QString fixo(Tipo t);
};
