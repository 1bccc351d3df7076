#pragma once
#include "db/TargetCatalog.h"
#include "app/verificacao/OpcoesVerificacao.h"
#include <QString>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TargetDatabase;
class SourceConnection;
class AgrupamentoAchados;

// The pre-flight check: reports whatever would make a run fail or write something wrong,
// and writes nothing to either database. Beyond the structural checks it runs the very same
// conversion on a scratch copy of the target whose text columns are widened and whose keys are
// dropped, then reads back which values outgrew their columns and which codes repeat.
class VerificacaoPrevia {
public:
    struct Achado {
        bool erro;          // true: the run would fail or write something wrong
        QString lado;       // "origem", "destino", or "ensaio" for the trial run as a whole
        QString tabela;
        QString campo;
        QString problema;
        QString controle;   // the source row's key, when the finding is about one row
        QString valor;      // whole; shortened only where it is shown
        QString tipo;       // the kind the terminal groups by; empty for a finding of its own
        QString onde;       // lado, table and field, as the terminal shows them
    };

    explicit VerificacaoPrevia(OpcoesVerificacao opcoes);
    // 0 when nothing would fail; 1 otherwise; kInterrompida when the operator's interruption
    // (a stop signal) stopped it, with no verdict. Writes the report file when one was asked for.
    // Prints the findings to out, when given (the window shows them in a table of its own).
    int executar(std::FILE* out);
    static constexpr int kInterrompida = 130;
    // Every finding, for a window's table; empty once told to keep none.
    const std::vector<Achado>& achados() const { return m_achados; }
    // The runner keeps none: each finding goes to the report file as it is found and the
    // terminal keeps counts and the first few of each kind, so memory does not grow with them.
    void guardaAchados(bool guarda) { m_guardaTodos = guarda; }
    ~VerificacaoPrevia();
    // Told of each step and, during the trial, of each row with the gauge's position and
    // maximum, so that a window can show where the check is.
    using Progresso = std::function<void(const QString& texto, int posicao, int maximo)>;
    void aoProgredir(Progresso progresso) { m_progresso = std::move(progresso); }
    // Every finding, one line each, as CSV (UTF-8, header row, RFC 4180 quoting).
    static QByteArray relatorioCsv(const std::vector<Achado>& achados);
    static QByteArray cabecalhoCsv();
    static QByteArray linhaCsv(const Achado& a);
    // Writes that CSV to the file, never over the target, its marker or a copy, and no more
    // readable than the target; the operator's sentence, refused, failed or done.
    static QString gravaRelatorio(const QString& arquivo, const std::vector<Achado>& achados, const QString& destino,
                                  const QString& pastaCopia, bool* gravou);
    // The findings grouped by kind, the first few of each with the count of the rest.
    static void imprime(std::FILE* out, const std::vector<Achado>& achados);

private:
    // Tells the window (aoProgredir) which step the check is at.
    void informaProgresso(const QString& texto) const;
    bool verificaOrigem(SourceConnection& origem);  // false when a table or column is missing
    bool verificaDestino(TargetDatabase& destino);
    // Reads every row of the group's table as a run would, naming what it finds; its row count.
    qint64 leLinhas(SourceConnection& origem, const QString& chave, const QString& tabela);
    // The trial run on the scratch copy, which it alters freely, in its steps: the copy loses
    // what would stop the trial at the first problem and learns the source row of every row
    // written; the conversion runs on it; then its overlong values and shared codes are read.
    void ensaio(const QString& copia);
    void preparaCopia(TargetDatabase& db, const QStringList& tabelas, const std::vector<TargetCatalog::Key>& chaves,
                      const std::vector<TargetCatalog::TextColumn>& textos);
    void rodaEnsaio(TargetDatabase& db);
    void valoresLongos(TargetDatabase& db, const std::vector<TargetCatalog::TextColumn>& textos);
    void codigosRepetidos(TargetDatabase& db, const std::vector<TargetCatalog::Key>& chaves);
    // lado, then "TABELA" or "TABELA.CAMPO" or nothing.
    void achado(bool erro, const QString& lado, const QString& onde, const QString& problema);
    void achado(bool erro, const QString& lado, const QString& problema);
    void achado(Achado a);

    OpcoesVerificacao m_opcoes;
    std::vector<Achado> m_achados;
    bool m_guardaTodos = true;
    std::unique_ptr<AgrupamentoAchados> m_grupos;
    struct Relatorio;
    std::unique_ptr<Relatorio> m_relatorio;
    std::map<QString, qint64> m_linhasOrigem;  // by group key, when the source could be read
    Progresso m_progresso;
};
