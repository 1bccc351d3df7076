/*
 * Writes COMPPROD rows. The constructor starts the fields from LimpaVariavel and the setters store
 * values. ColunasInsercao binds the ten columns, three as text and seven as numbers. MontaSql
 * renders them as a literal statement, and ExecutaSql sends the bound insert through QDestino.
 */
#include "entities/CompProd.h"
#include "conversion/ColunasComando.h"
#include "conversion/TextRules.h"
#include "db/TargetQuery.h"
#include <QStringList>

TConverteCompProd::TConverteCompProd(TargetDatabase& cBanco) : TConversao(cBanco)
{
    LimpaVariavel();
}

TConverteCompProd::~TConverteCompProd() { QDestino.reset(); }

void TConverteCompProd::SetCodProd(const QString& Value) { FCodProd = StrZero(Value, 6); }

// Limits, average cost, available stock and invoice price are left as they are.
void TConverteCompProd::LimpaVariavel()
{
    SetCodProd(QString());
    // These are the defaults, company 00 and grade 0000, used when the caller sets neither.
    SetCodEmpresa(QStringLiteral("00"));
    SetCodGrade(QStringLiteral("0000"));
    SetEstoque(0);
    SetPrecoCusto(0);
}

void TConverteCompProd::LimpaTabela()
{
    esvaziaTabela(QStringLiteral("Delete from COMPPROD"), QStringLiteral("Commit;"));
}

ColunasComando TConverteCompProd::ColunasInsercao() const
{
    ColunasComando c;
    c.texto("compprod.codprod", FCodProd);
    c.texto("compprod.codempresa", FCodEmpresa);
    c.texto("compprod.codgrade", FCodGrade);
    c.numero("compprod.estoque", FEstoque);
    c.numero("compprod.estoqueDisponivel", FEstoqueDisp);
    c.numero("compprod.estminimo", FEstMinimo);
    c.numero("compprod.estmaximo", FEstMaximo);
    c.numero("compprod.precomedio", FPrecoMedio);
    c.numero("compprod.precocusto", FPrecoCusto);
    c.numero("compprod.preconf", FPrecoNF);
    return c;
}

QString TConverteCompProd::MontaSql() const
{
    // Uses the same three fragments as ExecutaSql; keep them equal so that the shown text matches
    // what runs.
    return ColunasInsercao().insercao(u" Insert Into compprod ( ", u") Values ( ", u") ");
}

bool TConverteCompProd::ExecutaSql()
{
    // Does not call LimpaVariavel, and reports true whenever insere returns.
    ColunasInsercao().insere(*QDestino, u" Insert Into compprod ( ", u") Values ( ", u") ");
    return true;
}
