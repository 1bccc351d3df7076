// Control characters and formula-like values in the source, and targets the net refuses before
// touching anything, through the real engines: the run refuses them and the target is restored
// (or left alone), the check names each, and what reaches a person or a spreadsheet is safe to
// show.
#include "Salvaguarda.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace salvaguarda;

namespace {
// Source values go as the hex of their UTF-8 bytes: nothing in them is read by the SQL.
QString literal(const QString& v)
{
    return QStringLiteral("CONVERT(X'") + QString::fromLatin1(v.toUtf8().toHex()) + QStringLiteral("' USING utf8mb4)");
}

// A character a person's screen would act on, or that would cut a C string.
bool temControleCru(const QString& t)
{
    for (const QChar c : t)
        if ((c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t')) ||
            (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}

struct Controle {
    const char* nome;
    const char* campo;   // source column of TBCLIENTES
    QString valor;
    QString mostrado;    // as messages and findings show it
    QString gravado;     // what --remove-controles stores in CLIENTE
    const char* destino; // the target column
};

std::vector<Controle> controles()
{
    return {
        {"NUL no nome", "NOME", QStringLiteral("Ana") + QChar(0) + QStringLiteral("Maria"),
         QStringLiteral("Ana<U+0000>Maria"), QStringLiteral("AnaMaria"), "NOME"},
        {"U+0001 no nome", "NOME", QStringLiteral("Bia\x01 Souza"), QStringLiteral("Bia<U+0001> Souza"),
         QStringLiteral("Bia Souza"), "NOME"},
        {"ESC na observação, com uma quebra de linha que fica", "OBSERVACAO", QStringLiteral("linha 1\n\x1b[2Jlinha 2"),
         QStringLiteral("linha 1<U+000A><U+001B>[2Jlinha 2"), QStringLiteral("linha 1\n[2Jlinha 2"), "OBSERVACAO"},
        {"backspace e DEL no endereço", "ENDERECO", QStringLiteral("Rua\b A\x7f 5"), QStringLiteral("Rua<U+0008> A<U+007F> 5"),
         QStringLiteral("Rua A 5"), "ENDERECO"},
    };
}

class ControlText : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES "
                              "('1', 'Ana', 'Betim', 'MG'), ('2', 'José', 'Contagem', 'MG')"));
        s.exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Genéricos')"));
        s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, PRECOVENDA) VALUES "
                              "(1, 'Dipirona', '1', 'EMS', '12,50')"));
        primeira = convertidoUmaVez(t, s.settings());
        ASSERT_EQ(primeira.resultado.codigo, 0) << primeira.resultado.texto.toStdString();
    }
    void insereCliente(const QString& controle, const char* campo, const QString& valor)
    {
        s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, %1) VALUES (%2, %3)")
                   .arg(QLatin1String(campo), literal(controle), literal(valor)));
    }
    SourceFixture s;
    TargetFixture t;
    PrimeiraConversao primeira;
};
}  // namespace

// Each control character stops the run at its row, with a message that names the table, the row,
// the field and the value whole (the character written out), and says the target was restored.
TEST_F(ControlText, TheRunRefusesEachControlCharacterAndRestoresTheTarget)
{
    for (const Controle& c : controles()) {
        SCOPED_TRACE(c.nome);
        s.exec(QStringLiteral("DELETE FROM TBCLIENTES WHERE CONTROLE = '9'"));
        insereCliente(QStringLiteral("9"), c.campo, c.valor);
        t.db.disconnect();
        const Resultado r = rodaNoProcesso(primeira.o);
        SCOPED_TRACE(r.texto.toStdString());
        EXPECT_EQ(r.codigo, 1);
        EXPECT_TRUE(r.texto.contains(QStringLiteral("campo %1, valor \"%2\"").arg(QLatin1String(c.campo), c.mostrado)));
        EXPECT_TRUE(r.texto.contains(QStringLiteral("(tabela TBCLIENTES, CONTROLE 9)")));
        EXPECT_TRUE(r.texto.contains(QStringLiteral("O destino foi restaurado")));
        EXPECT_FALSE(temControleCru(r.texto));
        esperaComoAntes(t, primeira.antes);
    }
    // The runner of its own, as a terminal gets its bytes: a NUL and an ESC in one value, and
    // the message still reaches its end.
    s.exec(QStringLiteral("DELETE FROM TBCLIENTES WHERE CONTROLE = '9'"));
    insereCliente(QStringLiteral("9"), "NOME", QStringLiteral("Ana") + QChar(0) + QStringLiteral("\x1b[2J"));
    t.db.disconnect();
    const Resultado r = rodaComoProcesso(argumentos(primeira.o), {});
    EXPECT_EQ(r.codigo, 1) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("campo NOME, valor \"Ana<U+0000><U+001B>[2J\"")));
    EXPECT_TRUE(r.texto.contains(QStringLiteral("(tabela TBCLIENTES, CONTROLE 9)")));
    EXPECT_TRUE(r.texto.contains(QStringLiteral("O destino foi restaurado"))) << r.texto.toStdString();
    EXPECT_FALSE(temControleCru(r.texto)) << r.texto.toStdString();
    esperaComoAntes(t, primeira.antes);
}

// With --remove-controles the same values are stored without them (tab and line breaks inside a
// free text stay), and the summary and the JSON count what was removed.
TEST_F(ControlText, AskedToTheRunStoresTheValuesWithoutThemAndCountsEachDrop)
{
    int removidos = 0, controle = 10;
    for (const Controle& c : controles()) {
        insereCliente(QString::number(controle++), c.campo, c.valor);
        for (const QChar ch : c.valor)
            removidos += (ch.unicode() < 32 && ch != QLatin1Char('\n')) || ch.unicode() == 0x7F;
    }
    OpcoesLote o = primeira.o;
    o.origem.removeControls = true;
    QTemporaryDir pasta;
    o.resumoJson = pasta.filePath(QStringLiteral("resumo.json"));
    t.db.disconnect();
    const Resultado r = rodaNoProcesso(o);
    ASSERT_EQ(r.codigo, 0) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("caracteres de controle removidos dos textos ao ler (--remove-controles): %1")
                                     .arg(removidos)))
        << r.texto.toStdString();
    t.db.connect();
    controle = 10;
    for (const Controle& c : controles()) {
        SCOPED_TRACE(c.nome);
        const auto linhas = t.rows(QStringLiteral("SELECT %1 FROM CLIENTE WHERE CODCLIENTE = '%2'")
                                       .arg(QLatin1String(c.destino))
                                       .arg(controle++, 8, 10, QLatin1Char('0')));
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0][0], c.gravado);
    }
    QFile f(o.resumoJson);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray grupos = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("grupos")).toArray();
    std::map<QString, int> porGrupo;
    for (const QJsonValue& g : grupos)
        porGrupo[g[QStringLiteral("grupo")].toString()] = g[QStringLiteral("controlesRemovidos")].toInt(-1);
    EXPECT_EQ(porGrupo[QStringLiteral("CLIENTES")], removidos);
    EXPECT_EQ(porGrupo[QStringLiteral("PRODUTOS")], 0);
}

// The check names each text holding a control character as an error (table, CONTROLE, field,
// value written out), or as a notice when they would be removed; values shaped like formulas
// reach the CSV as text; nothing raw reaches the terminal or the file.
TEST_F(ControlText, TheCheckNamesEachAndTheCsvAndTerminalAreSafeToShow)
{
    int controle = 20;
    for (const Controle& c : controles())
        insereCliente(QString::number(controle++), c.campo, c.valor);
    insereCliente(QStringLiteral("3\x1b"), "NOME", QStringLiteral("Chave com ESC"));
    const QStringList formulas = {QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"), QStringLiteral("@SUM(1,2)"),
                                  QStringLiteral("-2+3+cmd|' /C calc'!A0"), QStringLiteral("+55 31")};
    for (int i = 0; i < formulas.size(); ++i)
        s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, PRECOVENDA) VALUES (%1, 'P', %2)")
                   .arg(30 + i)
                   .arg(literal(formulas[i])));
    QTemporaryDir pasta;
    OpcoesLote o = primeira.o;
    o.verificar = true;
    o.relatorio = pasta.filePath(QStringLiteral("achados.csv"));
    t.db.disconnect();
    Saida out;
    VerificacaoPrevia v(o.verificacao());
    EXPECT_EQ(v.executar(out.f), 1);
    const QString terminal = out.texto();
    SCOPED_TRACE(terminal.toStdString());
    EXPECT_FALSE(temControleCru(terminal));

    const auto achado = [&](const QString& controle, const QString& campo, const QString& valor) {
        for (const auto& a : v.achados())
            if (a.tabela == QLatin1String("TBCLIENTES") || a.tabela == QLatin1String("TBESTOQUE"))
                if (a.controle == controle && a.campo == campo && a.valor == valor)
                    return &a;
        return static_cast<const Achado*>(nullptr);
    };
    controle = 20;
    for (const Controle& c : controles()) {
        SCOPED_TRACE(c.nome);
        const auto* a = achado(QString::number(controle++), QLatin1String(c.campo), c.mostrado);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->erro);
        EXPECT_TRUE(a->problema.contains(QStringLiteral("caractere de controle")));
    }
    EXPECT_TRUE(achado(QStringLiteral("3<U+001B>"), QStringLiteral("CONTROLE"), QStringLiteral("3<U+001B>")));

    QFile f(o.relatorio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(temControleCru(csv.mid(1).remove(QStringLiteral("\r\n"))));
    const QStringList linhas = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& formula : formulas) {
        SCOPED_TRACE(formula.toStdString());
        // The value's cell, quoted or not, starts with the apostrophe.
        const QString celula = QLatin1Char('\'') + formula;
        const QString citada = QLatin1Char('"') + QString(celula).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                               QLatin1Char('"');
        EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&](const QString& l) {
            return l.contains(QStringLiteral(",PRECOVENDA,") + celula + QLatin1Char(',')) ||
                   l.contains(QStringLiteral(",PRECOVENDA,") + citada + QLatin1Char(','));
        })) << csv.toStdString();
        for (const QString& l : linhas)
            EXPECT_FALSE(l.contains(QStringLiteral(",") + formula) && !l.contains(QLatin1Char('\'') + formula))
                << l.toStdString();
    }

    // Told to remove them, the check foresees each removal as a notice instead.
    o.origem.removeControls = true;
    o.relatorio.clear();
    Saida out2;
    VerificacaoPrevia removendo(o.verificacao());
    removendo.executar(out2.f);
    controle = 20;
    for (const Controle& c : controles()) {
        SCOPED_TRACE(c.nome);
        const QString chave = QString::number(controle++);
        const bool aviso = std::any_of(removendo.achados().begin(), removendo.achados().end(), [&](const auto& a) {
            return !a.erro && a.controle == chave && a.campo == QLatin1String(c.campo) && a.valor == c.mostrado &&
                   a.problema.contains(QStringLiteral("será gravado sem eles"));
        });
        EXPECT_TRUE(aviso) << out2.texto().toStdString();
        EXPECT_FALSE(std::any_of(removendo.achados().begin(), removendo.achados().end(),
                                 [&](const auto& a) { return a.erro && a.controle == chave; }));
    }
}

// What the run refuses before touching anything, each refused by the check as an error and by
// the run with exit 2, the target (when there is one) left byte for byte as it was.
TEST_F(ControlText, TargetsTheNetRefusesBeforeTouchingAnything)
{
    QTemporaryDir pasta;
    struct Caso {
        const char* nome;
        std::function<QString()> prepara;  // answers the target's name as the operator typed it
        QString frase;
    };
    const std::vector<Caso> casos = {
        {"FIFO como destino",
         [&] {
             const QString fifo = pasta.filePath(QStringLiteral("FIFO.FB"));
             ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
             return fifo;
         },
         QStringLiteral("não é um arquivo comum (é um FIFO")},
        {"pasta como destino",
         [&] {
             const QString d = pasta.filePath(QStringLiteral("PASTA.FB"));
             QDir().mkdir(d);
             return d;
         },
         QStringLiteral("não é um arquivo comum (é uma pasta)")},
        {"marca que é uma pasta",
         [&] {
             QDir().mkdir(CopiaDestino::caminhoMarca(t.path()));
             return t.path();
         },
         QStringLiteral("está danificada: é uma pasta")},
        {"nome longo demais para a cópia",
         [&] {
             const QString longo = pasta.filePath(QString(220, QLatin1Char('L')) + QStringLiteral(".FB"));
             QFile::copy(t.path(), longo);
             return longo;
         },
         QStringLiteral("longo demais para os nomes da cópia e da marca")},
        {"nome que não é UTF-8",
         [&] {
             const QByteArray bytes = QFile::encodeName(pasta.path()) + "/ALVO\xff\xfe.FB";
             QFile::copy(t.path(), QFile::decodeName(QFile::encodeName(pasta.path()) + "/tmp.FB"));
             ::rename(QFile::encodeName(pasta.filePath(QStringLiteral("tmp.FB"))).constData(), bytes.constData());
             return QString::fromLocal8Bit(bytes);
         },
         QStringLiteral("não é UTF-8 válido")},
    };
    t.db.disconnect();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesLote o = primeira.o;
        o.destino = c.prepara();
        QFile alvo(t.path());
        ASSERT_TRUE(alvo.open(QIODevice::ReadOnly));
        const QByteArray antes = alvo.readAll();
        alvo.close();

        Saida out;
        OpcoesLote verifica = o;
        verifica.verificar = true;
        VerificacaoPrevia v(verifica.verificacao());
        EXPECT_EQ(v.executar(out.f), 1);
        EXPECT_TRUE(std::any_of(v.achados().begin(), v.achados().end(),
                                [&](const auto& a) { return a.erro && a.problema.contains(c.frase); }))
            << out.texto().toStdString();

        const Resultado r = rodaNoProcesso(o);
        EXPECT_EQ(r.codigo, 2) << r.texto.toStdString();
        EXPECT_TRUE(r.texto.contains(c.frase)) << r.texto.toStdString();
        EXPECT_FALSE(temControleCru(r.texto));
        ASSERT_TRUE(alvo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(alvo.readAll() == antes) << "the target was touched";
        alvo.close();
        QDir(CopiaDestino::caminhoMarca(t.path())).removeRecursively();
    }
    // The check of a runner of its own on a FIFO ends, and says why.
    const Resultado fifo = rodaComoProcesso(
        argumentos(primeira.o) + QStringList{QStringLiteral("--check"), QStringLiteral("--destino"),
                                             pasta.filePath(QStringLiteral("FIFO.FB"))},
        {}, 60000);
    EXPECT_EQ(fifo.codigo, 1) << fifo.texto.toStdString();
    EXPECT_TRUE(fifo.texto.contains(QStringLiteral("não é um arquivo comum"))) << fifo.texto.toStdString();

    // The copy's folder given by --pasta-copia is the one the check tries a file in.
    OpcoesLote verifica = primeira.o;
    verifica.verificar = true;
    verifica.pastaCopia = QStringLiteral("/proc");
    Saida out;
    VerificacaoPrevia v(verifica.verificacao());
    EXPECT_EQ(v.executar(out.f), 1);
    EXPECT_TRUE(out.texto().contains(QStringLiteral("a cópia do destino não pode ser gravada na pasta /proc")))
        << out.texto().toStdString();
    esperaComoAntes(t, primeira.antes);
}
