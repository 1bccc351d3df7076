#include "app/verificacao/VerificacaoPrevia.h"
#include "app/verificacao/AgrupamentoAchados.h"
#include "app/salvaguarda/SaidaProtegida.h"
#include "app/verificacao/ConferenciaCadastro.h"
#include "app/verificacao/ReferenciasNovas.h"
#include "app/ListaParametros.h"
#include "app/salvaguarda/ConversaoProtegida.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/salvaguarda/VerificacaoDestino.h"
#include "app/UClassesConversaoController.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/SourceConnection.h"
#include "db/SourceQuery.h"
#include "db/TargetCatalog.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include "db/Win1252.h"
#include "conversion/ColetorEnsaio.h"
#include "conversion/ProgressWalk.h"
#include "platform/Gauge.h"
#include "platform/InstalacaoPlataforma.h"
#include "platform/Interrupcao.h"
#include "platform/Platform.h"
#include "platform/ProgressLabel.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <tuple>

// The report file, written as the findings come.
struct VerificacaoPrevia::Relatorio {
    SaidaProtegida::Gravacao gravacao;
    qint64 linhas = 0;
    Relatorio(const QString& arquivo, const QString& destino) : gravacao(arquivo, destino)
    {
        gravacao.escreve(cabecalhoCsv());
    }
};

VerificacaoPrevia::VerificacaoPrevia(OpcoesVerificacao opcoes)
    : m_opcoes(std::move(opcoes)), m_grupos(std::make_unique<AgrupamentoAchados>())
{
}

VerificacaoPrevia::~VerificacaoPrevia() = default;

void VerificacaoPrevia::achado(Achado a)
{
    // Source values are shown with every control character written out, so that none acts on
    // a terminal or a spreadsheet, cuts the text, or fakes a line; a message keeps its lines.
    a.valor = VisibleText::escape(a.valor, VisibleText::Kind::Value);
    a.controle = VisibleText::escape(a.controle, VisibleText::Kind::Value);
    a.problema = VisibleText::escape(a.problema);
    a.tipo = VisibleText::escape(a.tipo);
    a.tabela = VisibleText::escape(a.tabela, VisibleText::Kind::Value);
    a.campo = VisibleText::escape(a.campo, VisibleText::Kind::Value);
    a.onde = VisibleText::escape(a.onde, VisibleText::Kind::Value);
    if (a.onde.isEmpty()) {
        a.onde = a.lado;
        if (!a.tabela.isEmpty())
            a.onde += QLatin1Char(' ') + a.tabela + (a.campo.isEmpty() ? QString() : QLatin1Char('.') + a.campo);
    }
    m_grupos->acrescenta(a);
    if (m_relatorio) {
        m_relatorio->gravacao.escreve(linhaCsv(a));
        ++m_relatorio->linhas;
    }
    if (m_guardaTodos)
        m_achados.push_back(std::move(a));
}

void VerificacaoPrevia::achado(bool erro, const QString& lado, const QString& problema)
{
    achado(erro, lado, QString(), problema);
}

void VerificacaoPrevia::achado(bool erro, const QString& lado, const QString& onde, const QString& problema)
{
    Achado a;
    a.erro = erro;
    a.lado = lado;
    a.tabela = onde.section(QLatin1Char('.'), 0, 0);
    a.campo = onde.section(QLatin1Char('.'), 1);
    a.problema = problema;
    achado(std::move(a));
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
    SemTela(TargetDatabase& db, TargetTransaction& t, const VerificacaoPrevia::Progresso& progresso)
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
    const VerificacaoPrevia::Progresso& m_progresso;
};

// "TBCLIENTES 1021" as the trigger stored it: the source table and the key.
std::pair<QString, QString> origemDaLinha(const QString& s)
{
    const int espaco = s.indexOf(QLatin1Char(' '));
    return espaco < 0 ? std::pair<QString, QString>{s, QString()} : std::pair<QString, QString>{s.left(espaco), s.mid(espaco + 1)};
}

// The kind of a row's failure: its message with the values it quotes left out.
QString tipoDaFalha(const QString& mensagem)
{
    static const QRegularExpression simples(QStringLiteral("'[^']*'"));
    static const QRegularExpression duplas(QStringLiteral("\"[^\"]*\""));
    static const QRegularExpression valor(QStringLiteral("valor [^)]*\\)"));
    QString t = mensagem;
    t.replace(duplas, QStringLiteral("\"…\""));
    t.replace(simples, QStringLiteral("'…'"));
    t.replace(valor, QStringLiteral("valor …)"));
    return t.simplified();
}
}  // namespace

bool VerificacaoPrevia::verificaOrigem(SourceConnection& origem)
{
    const std::vector<EstruturaConversao::Falta> faltas = EstruturaConversao::verificaOrigem(origem, m_opcoes.grupos);
    for (const auto& f : faltas)
        achado(true, QStringLiteral("origem"), f.onde, f.problema);
    std::map<QString, qint64> linhas;
    for (const QString& chave : m_opcoes.grupos) {
        const QString tabela = EstruturaConversao::tabelaOrigem(chave);
        const bool incompleta = std::any_of(faltas.begin(), faltas.end(), [&](const EstruturaConversao::Falta& f) {
            return f.onde == tabela || f.onde.startsWith(tabela + QLatin1Char('.'));
        });
        if (incompleta)
            continue;
        linhas[chave] = leLinhas(origem, chave, tabela);
    }
    // Known for every group only when every table could be read.
    if (faltas.empty())
        m_linhasOrigem = std::move(linhas);
    return faltas.empty();
}

namespace {
// The flags a filler reads otherwise than they look: a product is active unless ATIVO is "0",
// and fractional unless FRACIONADO is FALSE; anything but the two forms is a surprise.
struct Sinal {
    const char* chave;
    const char* coluna;
    bool (*comoParece)(const QString&);
    const char* problema;
};
const Sinal kSinais[] = {
    {"PRODUTOS", "ATIVO", [](const QString& v) { return v == QLatin1String("0") || v == QLatin1String("1"); },
     "valor diferente de 0 e 1 (por exemplo N, vazio ou nulo): será lido como ativo (S)"},
    {"PRODUTOS", "FRACIONADO",
     [](const QString& v) {
         const QString u = v.toUpper();
         return u == QLatin1String("TRUE") || u == QLatin1String("FALSE");
     },
     "valor diferente de TRUE e FALSE (por exemplo S, N, 0, vazio ou nulo): será lido como fracionado (S)"},
};
}  // namespace

qint64 VerificacaoPrevia::leLinhas(SourceConnection& origem, const QString& chave, const QString& tabela)
{
    // One pass over the rows reads every field the filler reads, as it reads it, and names each
    // field of each row that a run would stop at, store otherwise than it stands, or cut.
    const QStringList colunas = EstruturaConversao::colunasOrigem(chave);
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
    ConferenciaCadastro cadastro(chave);

    SourceQuery q(origem);
    q.setSql(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString controle = q.fieldText(QStringLiteral("CONTROLE"));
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
            achado(std::move(a));
        };
        for (const SourceQuery::TextComposition& c : q.textCompositions())
            linha(false, c.field, c.sent,
                  QStringLiteral("texto com acentos separados das letras (forma decomposta): será lido na forma "
                                 "composta, '%1'").arg(q.fieldText(c.field)),
                  QStringLiteral("textos com acentos separados das letras, compostos ao ler"));
        for (const ConferenciaCadastro::Nota& n :
             cadastro.confere([&](const QString& c) { return q.fieldText(c); }, controle)) {
            Achado a;
            a.erro = false;
            a.lado = QStringLiteral("origem");
            a.tabela = tabela;
            a.campo = n.campo;
            a.controle = n.outraLinha ? n.controle : controle;
            a.valor = n.valor;
            a.problema = n.problema;
            a.tipo = n.tipo;
            achado(std::move(a));
        }
        QStringList duplos;  // fields left double-encoded
        for (const SourceQuery::TextFix& f : q.textFixes()) {
            if (f.applied) {
                linha(false, f.field, f.sent,
                      QStringLiteral("texto com codificação dupla: será gravado corrigido, '%1'")
                          .arg(VisibleText::escape(f.repaired, VisibleText::Kind::Value)),
                      QStringLiteral("textos com codificação dupla, corrigidos ao ler"));
            } else if (f.repaired.isEmpty()) {
                duplos.append(f.field);
                linha(true, f.field, f.sent,
                      QStringLiteral("texto com codificação dupla só em parte: não pode ser corrigido sem adivinhar e "
                                     "seria gravado como está; corrija-o na origem"),
                      QStringLiteral("textos com codificação dupla só em parte"));
            } else {
                duplos.append(f.field);
                linha(true, f.field, f.sent,
                      QStringLiteral("texto com codificação dupla: seria gravado como está, sem a correção para '%1' "
                                     "(desligada por --sem-reparo)").arg(VisibleText::escape(f.repaired, VisibleText::Kind::Value)),
                      QStringLiteral("textos com codificação dupla, não corrigidos (--sem-reparo)"));
            }
        }
        // Control characters a run refuses, or removes when told to (--remove-controles).
        for (const SourceQuery::ControlText& c : q.controlTexts()) {
            if (c.removed > 0)
                linha(false, c.field, c.sent,
                      QStringLiteral("texto com caracteres de controle: será gravado sem eles (%1 removidos por "
                                     "--remove-controles)").arg(c.removed),
                      QStringLiteral("textos com caracteres de controle, removidos ao ler (--remove-controles)"));
            else
                linha(true, c.field, c.sent,
                      QStringLiteral("texto com caractere de controle, que a conversão recusa; corrija-o na origem ou "
                                     "converta com --remove-controles"),
                      QStringLiteral("textos com caracteres de controle (a conversão os recusa)"));
        }
        // Characters the target cannot store, wherever they stand in the columns read.
        for (const QString& c : colunas) {
            const QString v = q.fieldText(c);
            for (int i = 0; i < v.size(); ++i) {
                if (Win1252::canEncode(v[i]))
                    continue;
                linha(true, c, v,
                      QStringLiteral("caractere %1 não pode ser gravado no destino (WIN1252)%2")
                          .arg(Win1252::codePoint(v, i),
                               duplos.contains(c.toUpper()) ? QStringLiteral(", por causa da codificação dupla") : QString()),
                      QStringLiteral("caracteres que o destino não pode gravar (WIN1252)"));
                break;
            }
        }
        for (const EstruturaConversao::Leitura* l : leituras) {
            const QString c = QLatin1String(l->coluna);
            const FieldValue v = q.field(c);
            const QString valor = v.asString();
            if (l->tipo == EstruturaConversao::Leitura::Data) {
                QDateTime d;
                try {
                    d = v.asDateTime();
                } catch (const AppError& e) {
                    linha(true, c, valor, e.message(), QStringLiteral("datas que a conversão não lê"));
                    continue;
                }
                if (d == FieldValue::zeroDate())
                    linha(false, c, valor,
                          QStringLiteral("data vazia, nula ou zerada: será gravada como 30/12/1899"),
                          QStringLiteral("datas vazias, nulas ou zeradas: serão gravadas como 30/12/1899"));
            } else if (!v.toFloat()) {
                linha(true, c, valor,
                      QStringLiteral("'%1' não é um valor numérico válido").arg(VisibleText::escape(valor, VisibleText::Kind::Value)),
                      QStringLiteral("números que a conversão não lê"));
            } else if (!v.isNull() && v.isBlank()) {
                linha(false, c, valor, QStringLiteral("número vazio: será gravado como 0, como um nulo"),
                      QStringLiteral("números vazios: serão gravados como 0, como um nulo"));
            }
        }
        for (const Sinal* x : sinais) {
            const QString c = QLatin1String(x->coluna);
            const QString v = q.fieldText(c);
            if (q.fieldIsNull(c) || !x->comoParece(v))
                linha(false, c, v, QString::fromUtf8(x->problema), QString::fromUtf8(x->problema));
        }
        for (const EstruturaConversao::Corte* corte : cortes) {
            const QString c = QLatin1String(corte->coluna);
            const QString v = q.fieldText(c);
            const int n = EstruturaConversao::medida(*corte, v);
            if (n <= corte->largura)
                continue;
            const QString regra = corte->medida == EstruturaConversao::Corte::Ultimos
                                      ? QStringLiteral("ficam os %1 últimos caracteres").arg(corte->largura)
                                      : QStringLiteral("ficam os %1 primeiros caracteres").arg(corte->largura);
            linha(false, c, v,
                  QStringLiteral("será cortado ao gravar %1 (%2): tem %3 caracteres e ficará com %4")
                      .arg(QLatin1String(corte->destino), regra)
                      .arg(n)
                      .arg(corte->largura),
                  QStringLiteral("valores que serão cortados ao gravar %1 (%2)").arg(QLatin1String(corte->destino), regra));
        }
    }
    return q.recordCount();
}

bool VerificacaoPrevia::verificaDestino(TargetDatabase& destino)
{
    const std::vector<EstruturaConversao::Falta> faltas = EstruturaConversao::verificaDestino(destino, m_opcoes.grupos);
    bool completa = true;
    for (const auto& f : faltas) {
        achado(true, QStringLiteral("destino"), f.onde, f.problema);
        completa = completa && f.onde.isEmpty();
    }
    if (!completa)
        return false;
    // A group whose source table is empty still empties its target tables.
    for (const QString& chave : m_opcoes.grupos) {
        const auto it = m_linhasOrigem.find(chave);
        if (it == m_linhasOrigem.end() || it->second != 0)
            continue;
        for (const QString& t : EstruturaConversao::tabelasDestino(chave)) {
            const auto r = TargetQuery::allRows(destino, QStringLiteral("SELECT COUNT(*) FROM ") + t);
            const qint64 n = r.empty() ? 0 : r[0][0].toLongLong();
            if (n > 0)
                achado(false, QStringLiteral("destino"), t,
                       QStringLiteral("a tabela de origem %1 está vazia e %2 tem %3 linhas: a conversão vai esvaziá-la")
                           .arg(EstruturaConversao::tabelaOrigem(chave), t)
                           .arg(n));
        }
    }
    return true;
}

void VerificacaoPrevia::ensaio(const QString& copia)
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
    rodaEnsaio(db);
    valoresLongos(db, textos);
    codigosRepetidos(db, chaves);
    for (const ReferenciasNovas::Nova& n : referencias.novas(db)) {
        Achado a;
        a.erro = false;
        a.lado = QStringLiteral("destino");
        a.tabela = n.tabela;
        a.campo = n.campo;
        a.controle = n.controle;
        a.valor = n.valor;
        a.problema = n.problema;
        a.tipo = n.tipo;
        achado(std::move(a));
    }
    db.disconnect();
}

void VerificacaoPrevia::preparaCopia(TargetDatabase& db, const QStringList& tabelas,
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
    // Every row written keeps the source row it came from.
    for (int i = 0; i < tabelas.size(); ++i) {
        executa(db, QStringLiteral("ALTER TABLE %1 ADD OSTREVO_ORIGEM VARCHAR(250)").arg(tabelas[i]));
        executa(db, QStringLiteral("CREATE TRIGGER OSTREVO_ORIGEM_%1 FOR %2 ACTIVE BEFORE INSERT POSITION 32767 AS "
                                   "BEGIN NEW.OSTREVO_ORIGEM = RDB$GET_CONTEXT('USER_SESSION', 'OSTREVO_ORIGEM'); END")
                        .arg(i)
                        .arg(tabelas[i]));
    }
}

void VerificacaoPrevia::rodaEnsaio(TargetDatabase& db)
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
        a.tipo = QStringLiteral("linhas que fariam a conversão parar: ") + tipoDaFalha(a.problema);
        achado(std::move(a));
    }
    for (const QString& e : tela.erros)
        achado(true, QStringLiteral("ensaio"), QString(e).replace(QChar(13), QLatin1Char(' ')));
    for (const QString& a : tela.avisos)
        achado(false, QStringLiteral("ensaio"), QString(a).replace(QChar(13), QLatin1Char(' ')));
    if (!ok && tela.erros.isEmpty())
        achado(true, QStringLiteral("ensaio"), QStringLiteral("a conversão de ensaio não terminou"));
}

void VerificacaoPrevia::valoresLongos(TargetDatabase& db, const std::vector<TargetCatalog::TextColumn>& textos)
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
            a.tipo = QStringLiteral("valores maiores que a coluna (%1 caracteres)").arg(c.length);
            achado(std::move(a));
        }
    }
}

void VerificacaoPrevia::codigosRepetidos(TargetDatabase& db, const std::vector<TargetCatalog::Key>& chaves)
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
        std::map<QString, std::vector<std::pair<QString, QString>>> porCodigo;  // code -> (source table, key)
        for (const QStringList& r : TargetQuery::allRows(db, QStringLiteral(
                 "SELECT %1, A.OSTREVO_ORIGEM FROM %2 A JOIN (SELECT %3 FROM %2 GROUP BY %3 HAVING COUNT(*) > 1) D "
                 "ON %4 ORDER BY %1, A.OSTREVO_ORIGEM")
                 .arg(selecao.join(QStringLiteral(", ")), tabela, cols.join(QStringLiteral(", ")),
                      iguais.join(QStringLiteral(" AND "))),
                 false)) {
            QStringList codigo;
            for (int i = 0; i < cols.size(); ++i)
                codigo.append(r[i].trimmed());
            porCodigo[codigo.join(QLatin1Char('/'))].push_back(origemDaLinha(r.last()));
        }
        for (const auto& [codigo, origens] : porCodigo) {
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
                a.tipo = QStringLiteral("códigos repetidos por chaves distintas da origem");
                achado(std::move(a));
            }
        }
    }
}

namespace {
// The target side stops at a refusal already reported.
struct Recusado {};
}  // namespace

int VerificacaoPrevia::executar(std::FILE* out)
{
    m_achados.clear();
    m_linhasOrigem.clear();
    // A report named like the target, its marker or a copy: refused before anything is read.
    if (const QString recusa = SaidaProtegida::recusa(QStringLiteral("--relatorio"), m_opcoes.relatorio,
                                                      m_opcoes.destino, m_opcoes.pastaCopia);
        !recusa.isEmpty()) {
        if (out)
            std::fprintf(out, "%s\n", recusa.toUtf8().constData());
        return 2;
    }
    m_grupos = std::make_unique<AgrupamentoAchados>();
    m_relatorio.reset();
    if (!m_opcoes.relatorio.isEmpty())
        m_relatorio = std::make_unique<Relatorio>(m_opcoes.relatorio, m_opcoes.destino);
    informaProgresso(QStringLiteral("Verificando a origem..."));
    SourceConnection origem(m_opcoes.origem);
    bool origemOk = true;
    try {
        origem.connect();
        origemOk = verificaOrigem(origem);
    } catch (const AppError& e) {
        achado(true, QStringLiteral("origem"), QStringLiteral("inacessível: ") + e.message());
        origemOk = false;
    }
    origem.disconnect();
    // Ctrl-C and the other stop signals end the check where they are seen: what it found so far is
    // no verdict.
    const auto interrompida = [&] {
        informaProgresso(QString());
        m_relatorio.reset();  // no verdict, no report
        if (out)
            std::fprintf(out, "Verificação interrompida pelo usuário: nada foi concluído.\n");
        return kInterrompida;
    };
    if (Interrupcao::pedida())
        return interrompida();
    // Everything on the target side reads a scratch copy: even a read-only attachment moves
    // counters in the file's header, and the check must leave the file byte for byte as it was.
    informaProgresso(QStringLiteral("Verificando o destino..."));
    QTemporaryDir pasta;
    const QString copia = pasta.path() + QStringLiteral("/VERIFICA.FB");
    bool destinoOk = false;
    {
        TargetDatabase destino;
        destino.setDatabaseName(copia);
        destino.setUserName(m_opcoes.usuarioDestino);
        destino.setPassword(m_opcoes.senhaDestino);
        try {
            // What a run refuses before touching anything; a target that is no regular file (or
            // cannot be found by its name) is read no further.
            const QStringList recusas = VerificacaoDestino::recusas(m_opcoes.destino, m_opcoes.pastaCopia, m_opcoes.semCopia);
            for (const QString& recusa : recusas)
                achado(true, QStringLiteral("destino"), recusa);
            const bool comum = QFileInfo(m_opcoes.destino).isFile();
            if (!comum && !recusas.isEmpty())
                throw Recusado();
            if (!QFileInfo::exists(m_opcoes.destino))
                throw AppError(QStringLiteral("arquivo não encontrado: ") + m_opcoes.destino);
            // What the safety net of a run will meet: a pending run, the file held, writing to
            // it, the copy's folder and room, a file cut short.
            for (const QString& erro : VerificacaoDestino::erros(m_opcoes.destino, m_opcoes.pastaCopia, m_opcoes.semCopia))
                achado(true, QStringLiteral("destino"), erro);
            if (!pasta.isValid() || !QFile::copy(m_opcoes.destino, copia))
                throw AppError(QStringLiteral("não foi possível copiar o arquivo para a verificação"));
            QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
            destino.connect();
            destinoOk = verificaDestino(destino);
        } catch (const Recusado&) {
        } catch (const AppError& e) {
            // The server names the file it opened: name the operator's.
            achado(true, QStringLiteral("destino"),
                   QStringLiteral("inacessível: ") + QString(e.message()).replace(copia, m_opcoes.destino));
        }
        destino.disconnect();
    }
    if (Interrupcao::pedida())
        return interrompida();
    // The trial needs both structures complete; other findings do not keep it from running.
    if (origemOk && destinoOk) {
        try {
            informaProgresso(QStringLiteral("Ensaio da conversão numa cópia do destino..."));
            ensaio(copia);
        } catch (const AppError& e) {
            achado(true, QStringLiteral("ensaio"), e.message());
        }
    }

    if (Interrupcao::pedida())
        return interrompida();
    informaProgresso(QString());
    if (out)
        m_grupos->imprime(out);
    if (m_relatorio) {
        const QString falhou = m_relatorio->gravacao.conclui();
        const QString frase = falhou.isEmpty()
                                  ? QStringLiteral("Relatório gravado em %1 (%2 achados).").arg(m_opcoes.relatorio).arg(m_relatorio->linhas)
                                  : QStringLiteral("Não foi possível gravar o relatório %1: %2").arg(m_opcoes.relatorio, falhou);
        m_relatorio.reset();
        if (out)
            std::fprintf(out, "%s\n", VisibleText::escape(frase, VisibleText::Kind::Value).toUtf8().constData());
        if (!falhou.isEmpty())
            return 1;
    }
    return m_grupos->temErro() ? 1 : 0;
}

namespace {
// A cell a spreadsheet would read as a formula (or whose leading blank control hides one) gets
// an apostrophe first, so it is shown as the text it is.
QString campoCsv(QString v)
{
    if (!v.isEmpty() && QStringLiteral("=+-@\t\r").contains(v[0]))
        v.prepend(QLatin1Char('\''));
    if (!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('"')) && !v.contains(QChar(10)) && !v.contains(QChar(13)))
        return v;
    return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
}  // namespace

void VerificacaoPrevia::imprime(std::FILE* out, const std::vector<Achado>& achados)
{
    AgrupamentoAchados grupos;
    for (const Achado& a : achados)
        grupos.acrescenta(a);
    grupos.imprime(out);
}

QString VerificacaoPrevia::gravaRelatorio(const QString& arquivo, const std::vector<Achado>& achados,
                                          const QString& destino, const QString& pastaCopia, bool* gravou)
{
    *gravou = false;
    const QString recusa = SaidaProtegida::recusa(QStringLiteral("--relatorio"), arquivo, destino, pastaCopia);
    if (!recusa.isEmpty())
        return recusa;
    SaidaProtegida::Gravacao gravacao(arquivo, destino);
    gravacao.escreve(cabecalhoCsv());
    for (const Achado& a : achados)
        gravacao.escreve(linhaCsv(a));
    const QString falha = gravacao.conclui();
    *gravou = falha.isEmpty();
    if (!*gravou)
        return QStringLiteral("Não foi possível gravar o relatório %1: %2").arg(arquivo, falha);
    return QStringLiteral("Relatório gravado em %1 (%2 achados).").arg(arquivo).arg(achados.size());
}

void VerificacaoPrevia::informaProgresso(const QString& texto) const
{
    if (m_progresso)
        m_progresso(texto, 0, 0);
}

QByteArray VerificacaoPrevia::cabecalhoCsv()
{
    // A byte order mark, so that a spreadsheet opened on it reads UTF-8; CRLF ends each record.
    return (QChar(0xFEFF) + QStringLiteral("nível,lado,tabela,CONTROLE,campo,valor,problema\r\n")).toUtf8();
}

QByteArray VerificacaoPrevia::linhaCsv(const Achado& a)
{
    const QStringList campos = {a.erro ? QStringLiteral("erro") : QStringLiteral("aviso"), a.lado, a.tabela,
                                a.controle, a.campo, a.valor, a.problema};
    QStringList linha;
    for (const QString& c : campos)
        linha.append(campoCsv(c));
    return (linha.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray VerificacaoPrevia::relatorioCsv(const std::vector<Achado>& achados)
{
    QByteArray t = cabecalhoCsv();
    for (const Achado& a : achados)
        t += linhaCsv(a);
    return t;
}
