/*
 * Scans the source for the check. First it records each table or column a group needs but lacks as
 * an error. Then, for each group whose table is complete, it reads every row with the same columns
 * a run would read. Each field that would be repaired, composed, refused, misread, turned into a
 * default or cut becomes a finding in the shared ColetaAchados, tagged with the row's CONTROLE.
 * Per-group row counts are kept only when the whole source was readable, and ExameDestino reads
 * them through linhas().
 */
#include "app/verificacao/VarreduraOrigem.h"
#include "app/verificacao/TiposAchado.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/verificacao/ColetaAchados.h"
#include "app/verificacao/ConferenciaCadastro.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/SourceConnection.h"
#include "db/SourceQuery.h"
#include "db/Win1252.h"
#include <algorithm>

VarreduraOrigem::VarreduraOrigem(const QStringList& grupos, ColetaAchados& achados) : m_grupos(grupos), m_achados(achados)
{
}

bool VarreduraOrigem::verifica(SourceConnection& origem)
{
    // The structural check comes first, because a SELECT naming a missing column would fail.
    const std::vector<EstruturaConversao::Falta> faltas = EstruturaConversao::verificaOrigem(origem, m_grupos);
    for (const auto& f : faltas)
        m_achados.acrescenta(true, QStringLiteral("origem"), f.onde, f.problema);
    std::map<QString, qint64> linhas;
    for (const QString& chave : m_grupos) {
        const QString tabela = EstruturaConversao::tabelaOrigem(chave);
        // A missing item counts against a group when it is the table itself or one of its columns.
        // For PRODUTOS, "PRODUTOS" and "PRODUTOS.ATIVO" both match, while "PRODUTOSX" does not,
        // because of the dot.
        const bool incompleta = std::any_of(faltas.begin(), faltas.end(), [&](const EstruturaConversao::Falta& f) {
            return f.onde == tabela || f.onde.startsWith(tabela + QLatin1Char('.'));
        });
        if (incompleta)
            continue;
        linhas[chave] = leLinhas(origem, chave, tabela);
    }
    // Known for every group only when every table could be read.
    if (faltas.empty())
        m_linhas = std::move(linhas);
    return faltas.empty();
}

namespace {
// The flags a filler reads otherwise than they look: a product is active unless ATIVO is "0",
// and fractional unless FRACIONADO is FALSE; anything but the two forms is a surprise.
struct Sinal {
    // Compared with the group's run-parameter key, so a flag is only checked in that group's
    // table.
    const char* chave;
    const char* coluna;
    // True when the text is one of the two forms the flag is expected to take.
    bool (*comoParece)(const QString&);
    // Used both as the finding's problem text and as its kind.
    TiposAchado::Tipo problema;
};
const Sinal kSinais[] = {
    {"PRODUTOS", "ATIVO", [](const QString& v) { return v == QLatin1String("0") || v == QLatin1String("1"); },
     TiposAchado::AtivoEstranho},
    {"PRODUTOS", "FRACIONADO",
     [](const QString& v) {
         const QString u = v.toUpper();
         // The comparison ignores case, so "true" and "False" pass while "S" or "1" do not.
         return u == QLatin1String("TRUE") || u == QLatin1String("FALSE");
     },
     TiposAchado::FracionadoEstranho},
};
}  // namespace

qint64 VarreduraOrigem::leLinhas(SourceConnection& origem, const QString& chave, const QString& tabela)
{
    // One pass over the rows reads every field the filler reads, as it reads it, and names each
    // field of each row that a run would stop at, store otherwise than it stands, or cut.
    const QStringList colunas = EstruturaConversao::colunasOrigem(chave);
    // Each list below is narrowed to the entries for this group before the row loop, so each row
    // only walks its own rules.
    std::vector<const EstruturaConversao::Corte*> cortes;
    for (const auto& c : EstruturaConversao::cortes())
        if (chave == QLatin1String(c.chave))
            cortes.push_back(&c);
    std::vector<const EstruturaConversao::Leitura*> leituras;
    for (const auto& l : EstruturaConversao::leituras())
        if (chave == QLatin1String(l.chave))
            leituras.push_back(&l);
    std::vector<const Sinal*> sinais;
    for (const Sinal& x : kSinais)
        if (chave == QLatin1String(x.chave))
            sinais.push_back(&x);

    // The scan names each text holding a control character itself, so it reads them as they are.
    struct Leniente {
        SourceConnection& c;
        const bool antes;
        ~Leniente() { c.setLenientReading(antes); }
    } leniente{origem, origem.lenientReading()};
    origem.setLenientReading(true);
    // Lives across all rows of the group, so a registry number can be matched against earlier
    // rows.
    ConferenciaCadastro cadastro(chave);

    SourceQuery q(origem);
    q.setSql(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString controle = q.fieldText(QStringLiteral("CONTROLE"));
        // Builds one source-side finding for the current row, carrying its table and CONTROLE.
        const auto linha = [&](bool erro, const QString& campo, const QString& valor, const QString& problema,
                               const QString& tipo) {
            Achado a;
            a.erro = erro;
            a.lado = QStringLiteral("origem");
            a.tabela = tabela;
            a.campo = campo;
            a.controle = controle;
            a.valor = valor;
            a.problema = problema;
            a.tipo = tipo;
            m_achados.acrescenta(std::move(a));
        };
        // The finding shows the value as sent and the problem shows it as fieldText reads it,
        // which is the composed form.
        for (const SourceQuery::TextComposition& c : q.textCompositions())
            linha(false, c.field, c.sent,
                  QStringLiteral("texto com acentos separados das letras (forma decomposta): será lido na forma "
                                 "composta, '%1'").arg(q.fieldText(c.field)),
                  TiposAchado::texto(TiposAchado::TextoDecomposto));
        for (const ConferenciaCadastro::Nota& n :
             cadastro.confere([&](const QString& c) { return q.fieldText(c); }, controle)) {
            Achado a;
            a.erro = false;
            a.lado = QStringLiteral("origem");
            a.tabela = tabela;
            a.campo = n.campo;
            // A note about a repeat points at the other row's CONTROLE when it says the match lies
            // there.
            a.controle = n.outraLinha ? n.controle : controle;
            a.valor = n.valor;
            a.problema = n.problema;
            a.tipo = n.tipo;
            m_achados.acrescenta(std::move(a));
        }
        // Collected before the WIN1252 scan so that its message can blame the double encoding for
        // the character.
        QStringList duplos;  // fields left double-encoded
        for (const SourceQuery::TextFix& f : q.textFixes()) {
            // Applied repairs are only warnings. An empty repair means the text is only partly
            // double-encoded and cannot be fixed. Otherwise the repair exists but was switched
            // off. Both of these last two cases are errors.
            if (f.applied) {
                linha(false, f.field, f.sent,
                      QStringLiteral("texto com codificação dupla: será gravado corrigido, '%1'")
                          .arg(VisibleText::escape(f.repaired, VisibleText::Kind::Value)),
                      TiposAchado::texto(TiposAchado::DuplaCorrigida));
            } else if (f.repaired.isEmpty()) {
                duplos.append(f.field);
                linha(true, f.field, f.sent,
                      QStringLiteral("texto com codificação dupla só em parte: não pode ser corrigido sem adivinhar e "
                                     "seria gravado como está; corrija-o na origem"),
                      TiposAchado::texto(TiposAchado::DuplaEmParte));
            } else {
                duplos.append(f.field);
                linha(true, f.field, f.sent,
                      QStringLiteral("texto com codificação dupla: seria gravado como está, sem a correção para '%1' "
                                     "(desligada por --sem-reparo)").arg(VisibleText::escape(f.repaired, VisibleText::Kind::Value)),
                      TiposAchado::texto(TiposAchado::DuplaSemReparo));
            }
        }
        // Control characters a run refuses, or removes when told to (--remove-controles).
        for (const SourceQuery::ControlText& c : q.controlTexts()) {
            // A positive removal count means the run will strip the characters, so it is a
            // warning; otherwise the run refuses the text, which is an error.
            if (c.removed > 0)
                linha(false, c.field, c.sent,
                      QStringLiteral("texto com caracteres de controle: será gravado sem eles (%1 removidos por "
                                     "--remove-controles)").arg(c.removed),
                      TiposAchado::texto(TiposAchado::ControleRemovido));
            else
                linha(true, c.field, c.sent,
                      QStringLiteral("texto com caractere de controle, que a conversão recusa; corrija-o na origem ou "
                                     "converta com --remove-controles"),
                      TiposAchado::texto(TiposAchado::ControleRecusado));
        }
        // Characters the target cannot store, wherever they stand in the columns read.
        for (const QString& c : colunas) {
            const QString v = q.fieldText(c);
            // Only the first character the target cannot store is named for each column; the break
            // ends the search.
            for (int i = 0; i < v.size(); ++i) {
                if (Win1252::canEncode(v[i]))
                    continue;
                linha(true, c, v,
                      QStringLiteral("caractere %1 não pode ser gravado no destino (WIN1252)%2")
                          .arg(Win1252::codePoint(v, i),
                               duplos.contains(c.toUpper()) ? QStringLiteral(", por causa da codificação dupla") : QString()),
                      TiposAchado::texto(TiposAchado::ForaDoWin1252));
                break;
            }
        }
        for (const EstruturaConversao::Leitura* l : leituras) {
            const QString c = QLatin1String(l->coluna);
            const FieldValue v = q.field(c);
            const QString valor = v.asString();
            // Date columns are read with asDateTime. An AppError becomes an error carrying its
            // message, and continue moves on to the next column to read.
            if (l->tipo == EstruturaConversao::Leitura::Data) {
                QDateTime d;
                try {
                    d = v.asDateTime();
                } catch (const AppError& e) {
                    linha(true, c, valor, e.message(), TiposAchado::texto(TiposAchado::DataIlegivel));
                    continue;
                }
                // A value that reads as the zero date is stored as 30/12/1899, so it is a warning
                // and not an error.
                if (d == FieldValue::zeroDate())
                    linha(false, c, valor,
                          QStringLiteral("data vazia, nula ou zerada: será gravada como 30/12/1899"),
                          TiposAchado::texto(TiposAchado::DataZerada));
            } else if (!v.toFloat()) {
                linha(true, c, valor,
                      QStringLiteral("'%1' não é um valor numérico válido").arg(VisibleText::escape(valor, VisibleText::Kind::Value)),
                      TiposAchado::texto(TiposAchado::NumeroIlegivel));
            } else if (!v.isNull() && v.isBlank()) {
                linha(false, c, valor, QStringLiteral("número vazio: será gravado como 0, como um nulo"),
                      TiposAchado::texto(TiposAchado::NumeroVazio));
            }
        }
        for (const Sinal* x : sinais) {
            const QString c = QLatin1String(x->coluna);
            const QString v = q.fieldText(c);
            // A null flag is reported even though it has no text. For example, ATIVO "N" is
            // reported and ATIVO "1" is not.
            if (q.fieldIsNull(c) || !x->comoParece(v))
                linha(false, c, v, TiposAchado::texto(x->problema), TiposAchado::texto(x->problema));
        }
        for (const EstruturaConversao::Corte* corte : cortes) {
            const QString c = QLatin1String(corte->coluna);
            const QString v = q.fieldText(c);
            // The length comes from medida, so a column's own measure decides it. For example,
            // with largura 40 and 52 characters the problem reads "tem 52 caracteres e ficará com
            // 40".
            const int n = EstruturaConversao::medida(*corte, v);
            if (n <= corte->largura)
                continue;
            // Ultimos keeps the value's end; any other measure keeps its start.
            const QString regra = corte->medida == EstruturaConversao::Corte::Ultimos
                                      ? QStringLiteral("ficam os %1 últimos caracteres").arg(corte->largura)
                                      : QStringLiteral("ficam os %1 primeiros caracteres").arg(corte->largura);
            linha(false, c, v,
                  QStringLiteral("será cortado ao gravar %1 (%2): tem %3 caracteres e ficará com %4")
                      .arg(QLatin1String(corte->destino), regra)
                      .arg(n)
                      .arg(corte->largura),
                  TiposAchado::texto(TiposAchado::Cortado).arg(QLatin1String(corte->destino), regra));
        }
    }
    // The count comes from the query after every row has been walked.
    return q.recordCount();
}
