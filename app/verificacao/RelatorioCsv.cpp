/*
 * Writes the check's findings as CSV through a SaidaProtegida::Gravacao. The constructor sends the
 * header row, escreve encodes each finding as one row and counts it, and conclui finishes the
 * write and turns its outcome into the operator's sentence. grava first asks SaidaProtegida
 * whether the name may be written, then does the same for a whole vector of findings. Every cell
 * goes through celula, which adds the apostrophe and the quoting.
 */
#include "app/verificacao/RelatorioCsv.h"
#include <QStringList>

namespace {
// Lets linha reach the same cell rule that callers outside use as RelatorioCsv::celula.
QString campoCsv(QString v) { return RelatorioCsv::celula(std::move(v)); }
}  // namespace

QString RelatorioCsv::celula(QString v)
{
    // The apostrophe goes in before the quoting test. So a leading CR both gets the apostrophe and
    // forces quotes.
    if (!v.isEmpty() && QStringLiteral("=+-@\t\r").contains(v[0]))
        v.prepend(QLatin1Char('\''));
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) && !v.contains(QChar(10)) && !v.contains(QChar(13)))
        return v;
    // Doubles each inner quote and wraps the whole cell. For example, =SOMA(A1,B1) becomes
    // "'=SOMA(A1,B1)" and a"b becomes "a""b".
    return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

RelatorioCsv::RelatorioCsv(const QString& arquivo, const QString& destino) : m_arquivo(arquivo), m_gravacao(arquivo, destino)
{
    // The header goes out first, so every row that escreve adds follows it.
    m_gravacao.escreve(cabecalho());
}

void RelatorioCsv::escreve(const Achado& a)
{
    m_gravacao.escreve(linha(a));
    ++m_linhas;
}

QString RelatorioCsv::conclui(bool* gravou)
{
    // An empty message from the write means it succeeded; any other text is the failure's reason.
    const QString falha = m_gravacao.conclui();
    *gravou = falha.isEmpty();
    if (!*gravou)
        return QStringLiteral("Não foi possível gravar o relatório %1: %2").arg(m_arquivo, falha);
    return QStringLiteral("Relatório gravado em %1 (%2 achados).").arg(m_arquivo).arg(m_linhas);
}

QString RelatorioCsv::grava(const QString& arquivo, const std::vector<Achado>& achados, const QString& destino,
                            const QString& pastaCopia, bool* gravou)
{
    *gravou = false;
    // The name is checked before the report is built, so a refused name never starts a write.
    const QString recusa = SaidaProtegida::recusa(QStringLiteral("--relatorio"), arquivo, destino, pastaCopia);
    if (!recusa.isEmpty())
        return recusa;
    RelatorioCsv relatorio(arquivo, destino);
    for (const Achado& a : achados)
        relatorio.escreve(a);
    return relatorio.conclui(gravou);
}

QByteArray RelatorioCsv::cabecalho()
{
    // A byte order mark, so that a spreadsheet opened on it reads UTF-8; CRLF ends each record.
    return (QChar(0xFEFF) + QStringLiteral("nível,lado,tabela,CONTROLE,campo,valor,problema\r\n")).toUtf8();
}

QByteArray RelatorioCsv::linha(const Achado& a)
{
    // The order must match the header's seven columns; erro picks between the words erro and
    // aviso.
    const QStringList campos = {a.erro ? QStringLiteral("erro") : QStringLiteral("aviso"), a.lado, a.tabela,
                                a.controle, a.campo, a.valor, a.problema};
    QStringList celulas;
    for (const QString& c : campos)
        celulas.append(campoCsv(c));
    return (celulas.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}
