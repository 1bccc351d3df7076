#include "app/verificacao/EnsaioConversao.h"
#include "app/verificacao/TiposAchado.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/verificacao/ColetaAchados.h"
#include "app/verificacao/ReferenciasNovas.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "conversion/ColetorEnsaio.h"
#include "conversion/ProgressWalk.h"
#include "db/SourceConnection.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include "platform/Gauge.h"
#include "platform/InstalacaoPlataforma.h"
#include "platform/Platform.h"
#include "platform/ProgressLabel.h"
#include <algorithm>
#include <map>

EnsaioConversao::EnsaioConversao(const OpcoesVerificacao& opcoes, ColetaAchados& achados, const Progresso& progresso)
    : m_opcoes(opcoes), m_achados(achados), m_progresso(progresso)
{
}

namespace {
void executa(TargetDatabase& db, const QString& sql)
{
    TargetTransaction t(&db);
    TargetQuery q(db, t);
    q.setSql(sql);
    q.execSql();
    t.commit();
}

// The trial's screen: it keeps the messages, and the rows that would fail, so the trial goes on
// past them. Each row's table and key are set as a context of the attachment, where a trigger
// of the scratch copy stores them beside every row written, so that a finding read back from
// the copy names the source row it came from.
class SemTela : public Gauge, public ProgressLabel, public MessageBoxes, public EventPump, public ColetorEnsaio {
public:
    struct Falha {
        QString mensagem;
        AppError::Fatos fatos;
    };
    SemTela(TargetDatabase& db, TargetTransaction& t, const EnsaioConversao::Progresso& progresso)
        : m_contexto(db, t), m_progresso(progresso)
    {
        m_contexto.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'OSTREVO_ORIGEM', :ORIGEM) FROM RDB$DATABASE"));
    }
    void inicioDaLinha(const QString& tabela, const QString& controle) override
    {
        m_contexto.close();
        m_contexto.setParamText(QStringLiteral("ORIGEM"), (tabela + QLatin1Char(' ') + controle).left(250));
        m_contexto.open();
        m_contexto.close();
    }
    void falhaDaLinha(const AppError& falha) override { falhas.push_back({falha.message(), falha.fatos()}); }
    void setText(const QString& t) override { m_text = t; }
    QString text() const override { return m_text; }
    void processEvents() override
    {
        if (m_progresso)
            m_progresso(m_text, position(), maximum());
    }
    void warning(const QString& t) override { avisos.append(t); }
    void information(const QString&) override {}
    void error(const QString& t) override { erros.append(t); }
    QStringList avisos, erros;
    std::vector<Falha> falhas;

private:
    QString m_text;
    TargetQuery m_contexto;
    const EnsaioConversao::Progresso& m_progresso;
};

// "TBCLIENTES 1021" as the trigger stored it: the source table and the key.
std::pair<QString, QString> origemDaLinha(const QString& s)
{
    const int espaco = s.indexOf(QLatin1Char(' '));
    return espaco < 0 ? std::pair<QString, QString>{s, QString()} : std::pair<QString, QString>{s.left(espaco), s.mid(espaco + 1)};
}

// The kind of a row's failure: its message with the value it names left out. The value travels
// with the failure as data (its facts), so it is taken out as it was shown, never found again
// in the text by a pattern.
QString tipoDaFalha(const QString& mensagem, const AppError::Fatos& fatos)
{
    QString t = mensagem;
    for (const QString& x : {fatos.valor.left(200), fatos.valor, fatos.controle}) {
        if (x.isEmpty())
            continue;
        const QString mostrado = VisibleText::escape(x, VisibleText::Kind::Value);
        for (const QChar aspa : {QLatin1Char('"'), QLatin1Char('\'')})
            t.replace(aspa + mostrado + aspa, aspa + QStringLiteral("…") + aspa);
        t.replace(QStringLiteral("valor ") + mostrado + QLatin1Char(')'), QStringLiteral("valor …)"));
    }
    return t.simplified();
}
}  // namespace

void EnsaioConversao::roda(const QString& copia)
{
    TargetDatabase db;
    db.setDatabaseName(copia);
    db.setUserName(m_opcoes.usuarioDestino);
    db.setPassword(m_opcoes.senhaDestino);
    db.connect();
    // The scratch copy's own connection: a character WIN1252 cannot hold goes in as "?", so the
    // trial goes on; the scan of the source names every such character.
    db.setSubstituiNoEnsaio(true);
    const QStringList tabelas = EstruturaConversao::tabelasDestinoDe(m_opcoes.grupos);
    // Keys (primary and unique) and text columns of the tables, read before the copy is altered.
    const std::vector<TargetCatalog::Key> chaves = TargetCatalog::uniqueKeys(db, tabelas);
    const std::vector<TargetCatalog::TextColumn> textos = TargetCatalog::textColumns(db, tabelas);
    // The reference rows there before the trial: what its lookups add, a run will create.
    const ReferenciasNovas referencias(db, m_opcoes.grupos);
    preparaCopia(db, tabelas, chaves, textos);
    converte(db);
    valoresLongos(db, textos);
    codigosRepetidos(db, chaves);
    std::vector<ReferenciasNovas::Nova> novas = referencias.novas(db);
    for (const ReferenciasNovas::Nova& n : novas) {
        Achado a;
        a.erro = false;
        a.lado = QStringLiteral("destino");
        a.tabela = n.tabela;
        a.campo = n.campo;
        a.controle = n.controle;
        a.valor = n.valor;
        a.problema = n.problema;
        a.tipo = n.tipo;
        m_achados.acrescenta(std::move(a));
    }
    if (m_referencias)
        *m_referencias = std::move(novas);
    db.disconnect();
}

void EnsaioConversao::preparaCopia(TargetDatabase& db, const QStringList& tabelas,
                                     const std::vector<TargetCatalog::Key>& chaves,
                                     const std::vector<TargetCatalog::TextColumn>& textos)
{
    // Remove what would stop the trial at the first collision or overlong value.
    for (const TargetCatalog::Constraint& c : TargetCatalog::foreignKeys(db))
        executa(db, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(c.table, c.name));
    for (const TargetCatalog::Key& k : chaves)
        executa(db, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(k.table, k.name));
    for (const QString& indice : TargetCatalog::userIndices(db, tabelas))
        executa(db, QStringLiteral("DROP INDEX %1").arg(indice));
    // Room enough to see by how much a value outgrows its column, within the record size limit.
    for (const TargetCatalog::TextColumn& c : textos)
        executa(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3(%4)")
                        .arg(c.table, c.column, c.fixed ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR"))
                        .arg(std::min(2000, c.length * 3 + 60)));
    // Each dropped key becomes a plain index on its columns, so that the codes two source keys
    // share are found by looking each row's code up (codigosRepetidos), not by sorting every row
    // converted: the trial's memory stays what it is whatever the number of source rows.
    // A key the engine cannot index once widened (its key size) keeps the sort.
    for (size_t i = 0; i < chaves.size(); ++i) {
        try {
            executa(db, QStringLiteral("CREATE INDEX OSTREVO_CHAVE_%1 ON %2 (%3)")
                            .arg(i)
                            .arg(chaves[i].table, chaves[i].columns.join(QStringLiteral(", "))));
        } catch (const AppError&) {
            m_semIndice.insert(chaves[i].name);
        }
    }
    // Every row written keeps the source row it came from.
    for (int i = 0; i < tabelas.size(); ++i) {
        executa(db, QStringLiteral("ALTER TABLE %1 ADD OSTREVO_ORIGEM VARCHAR(250)").arg(tabelas[i]));
        executa(db, QStringLiteral("CREATE TRIGGER OSTREVO_ORIGEM_%1 FOR %2 ACTIVE BEFORE INSERT POSITION 32767 AS "
                                   "BEGIN NEW.OSTREVO_ORIGEM = RDB$GET_CONTEXT('USER_SESSION', 'OSTREVO_ORIGEM'); END")
                        .arg(i)
                        .arg(tabelas[i]));
    }
}

void EnsaioConversao::converte(TargetDatabase& db)
{
    // The trial run itself, with the program's own controller and fillers.
    TargetTransaction transacao(&db);
    SemTela tela(db, transacao, m_progresso);
    SourceConnection origem(m_opcoes.origem);
    // Unreadable numbers and dates are named, field by field, by the reading of the rows; the
    // trial reads them as NULL and goes on to what else the row would meet.
    origem.setLenientReading(true);
    ListaParametros params;
    for (const QString& chave : m_opcoes.grupos)
        params.setValue(chave, QStringLiteral("S"));
    bool ok = false;
    {
        const InstalacaoPlataforma plataforma(&tela, &tela);
        try {
            ok = TClassesConversaoController().FEfetuaConversao(params, origem, db, transacao, tela, tela);
        } catch (const AppError& e) {
            tela.erros.append(e.message());
        }
    }
    for (const SemTela::Falha& f : tela.falhas) {
        Achado a;
        a.erro = true;
        a.lado = QStringLiteral("origem");
        a.tabela = f.fatos.tabela;
        a.controle = f.fatos.controle;
        a.campo = f.fatos.campo;
        a.valor = f.fatos.valor;
        a.problema = QString(f.mensagem).replace(QChar(13), QLatin1Char(' '));
        // The terminal groups a row's failures by table: the field is one of its details.
        a.onde = a.lado + QLatin1Char(' ') + a.tabela;
        a.tipo = TiposAchado::texto(TiposAchado::FalhaDeLinha).arg(tipoDaFalha(a.problema, f.fatos));
        m_achados.acrescenta(std::move(a));
    }
    for (const QString& e : tela.erros)
        m_achados.acrescenta(true, QStringLiteral("ensaio"), QString(e).replace(QChar(13), QLatin1Char(' ')));
    for (const QString& a : tela.avisos)
        m_achados.acrescenta(false, QStringLiteral("ensaio"), QString(a).replace(QChar(13), QLatin1Char(' ')));
    if (!ok && tela.erros.isEmpty())
        m_achados.acrescenta(true, QStringLiteral("ensaio"), QStringLiteral("a conversão de ensaio não terminou"));
}

void EnsaioConversao::valoresLongos(TargetDatabase& db, const std::vector<TargetCatalog::TextColumn>& textos)
{
    // Values longer than their column, each with the row it came from.
    for (const TargetCatalog::TextColumn& c : textos) {
        const QString medida = c.fixed ? QStringLiteral("CHAR_LENGTH(TRIM(TRAILING FROM %1))").arg(c.column)
                                      : QStringLiteral("CHAR_LENGTH(%1)").arg(c.column);
        for (const QStringList& r : TargetQuery::allRows(db, QStringLiteral("SELECT OSTREVO_ORIGEM, %1, %2 FROM %3 WHERE %2 > %4")
                                                   .arg(c.column, medida, c.table)
                                                   .arg(c.length),
                                            false)) {
            const auto [tabelaOrigem, controle] = origemDaLinha(r[0]);
            Achado a;
            a.erro = true;
            a.lado = QStringLiteral("destino");
            a.tabela = c.table;
            a.campo = c.column;
            a.controle = controle;
            a.valor = c.fixed ? r[1].trimmed() : r[1];
            a.problema = QStringLiteral("valor maior que a coluna (%1 caracteres): tem %2").arg(c.length).arg(r[2].trimmed()) +
                         (tabelaOrigem.isEmpty() ? QString() : QStringLiteral(", vindo de ") + tabelaOrigem);
            a.tipo = TiposAchado::texto(TiposAchado::MaiorQueColuna).arg(c.length);
            m_achados.acrescenta(std::move(a));
        }
    }
}

void EnsaioConversao::codigosRepetidos(TargetDatabase& db, const std::vector<TargetCatalog::Key>& chaves)
{
    // Codes that distinct source keys share: every key that ends up with the code is named.
    for (const TargetCatalog::Key& k : chaves) {
        const QString& tabela = k.table;
        const QStringList& cols = k.columns;
        QStringList iguais, selecao;
        for (const QString& c : cols) {
            iguais.append(QStringLiteral("A.%1 = D.%1").arg(c));
            selecao.append(QStringLiteral("A.") + c);
        }
        // Only the rows whose code another row has, each found through the key's index (made by
        // preparaCopia) and read one at a time: what is held is the repeated codes alone.
        std::map<QString, std::vector<QString>> porCodigo;  // code -> "TABLE key" of each row
        TargetTransaction tr(&db);
        {
            TargetQuery q(db, tr);
            if (m_semIndice.count(k.name))
                q.setSql(QStringLiteral("SELECT %1, A.OSTREVO_ORIGEM FROM %2 A JOIN (SELECT %3 FROM %2 GROUP BY %3 "
                                        "HAVING COUNT(*) > 1) D ON %4")
                             .arg(selecao.join(QStringLiteral(", ")), tabela, cols.join(QStringLiteral(", ")),
                                  iguais.join(QStringLiteral(" AND "))));
            else
                q.setSql(QStringLiteral("SELECT %1, A.OSTREVO_ORIGEM FROM %2 A WHERE EXISTS (SELECT 1 FROM %2 D WHERE %3 "
                                        "AND D.RDB$DB_KEY <> A.RDB$DB_KEY)")
                             .arg(selecao.join(QStringLiteral(", ")), tabela, iguais.join(QStringLiteral(" AND "))));
            q.open();
            for (; !q.eof(); q.next()) {
                QStringList codigo;
                for (int i = 0; i < cols.size(); ++i)
                    codigo.append(q.fieldAt(i).asString().trimmed());
                porCodigo[codigo.join(QLatin1Char('/'))].push_back(q.fieldAt(static_cast<int>(cols.size())).asString());
            }
        }
        tr.commit();
        for (auto& [codigo, linhas] : porCodigo) {
            // In the order of their source rows' names, as a sort by the engine gave them.
            std::sort(linhas.begin(), linhas.end());
            std::vector<std::pair<QString, QString>> origens;
            for (const QString& l : linhas)
                origens.push_back(origemDaLinha(l));
            QStringList nomes;
            for (const auto& o : origens)
                nomes.append(o.first.isEmpty() ? QStringLiteral("(linha que já estava no destino)")
                                               : ProgressWalk::chaveLegivel(o.second));
            for (const auto& o : origens) {
                Achado a;
                a.erro = true;
                a.lado = QStringLiteral("destino");
                a.tabela = tabela;
                a.campo = cols.join(QLatin1Char('/'));
                a.controle = o.second;
                a.valor = codigo;
                a.problema = QStringLiteral("código '%1' repetido: %2 chaves da origem%3 dão o mesmo código (CONTROLE %4)")
                                 .arg(codigo)
                                 .arg(origens.size())
                                 .arg(o.first.isEmpty() ? QString() : QStringLiteral(" de ") + o.first)
                                 .arg(nomes.join(QStringLiteral(", ")));
                a.tipo = TiposAchado::texto(TiposAchado::CodigoRepetido);
                m_achados.acrescenta(std::move(a));
            }
        }
    }
}
