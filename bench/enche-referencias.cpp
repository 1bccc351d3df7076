// Fills two targets with the reference rows a source uses: CHEIO as an ERP ships its database
// (every municipality in CIDADES, thousands of makers and fiscal classes, the rows used spread
// over them down to the last row) and PEQUENO with the rows used alone. The rows used are those a
// run wrote into an empty target (USADO), so both targets answer every lookup of that source
// without creating a row. Then prints what reading each table of CHEIO once costs the lookups.
//   enche-referencias USADO.FB CHEIO.FB PEQUENO.FB MUNICIPIOS.CSV [FABRICANTES] [CLASSES]
#include "conversion/TextRules.h"
#include "db/ReferenceCache.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include "common/AppError.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <vector>

namespace {

using Linhas = std::vector<QStringList>;  // the searched columns of each row, without the code

Linhas usadas(TargetDatabase& db, const QString& select)
{
    Linhas out;
    for (const QStringList& l : TargetQuery::allRows(db, select, false))
        out.push_back(l);
    return out;
}

// The filler rows with the used ones spread evenly among them, one of them last.
Linhas espalha(const Linhas& enchimento, const Linhas& usados)
{
    QSet<QString> chaves;
    for (const QStringList& u : usados)
        chaves.insert(u.join(QChar(1)));
    Linhas resto;
    for (const QStringList& e : enchimento)
        if (!chaves.contains(e.join(QChar(1))))
            resto.push_back(e);
    Linhas out;
    const size_t total = resto.size() + usados.size();
    size_t u = 0;
    size_t r = 0;
    for (size_t i = 0; i < total; ++i) {
        // Used row k goes to position (k + 1) * total / n - 1: the last one ends the table.
        const bool vez = u < usados.size() && i + 1 >= (u + 1) * total / usados.size();
        if (vez || r >= resto.size())
            out.push_back(usados[u++]);
        else
            out.push_back(resto[r++]);
    }
    return out;
}

void grava(TargetDatabase& db, const QString& insere, const QStringList& colunas, int largura, const Linhas& linhas)
{
    TargetTransaction t(&db);
    t.start();
    TargetQuery q(db, t);
    q.setSql(insere);
    int codigo = 0;
    for (const QStringList& l : linhas) {
        q.setParamText(QStringLiteral("CODIGO"), QString::number(++codigo).rightJustified(largura, QLatin1Char('0')));
        for (int i = 0; i < colunas.size(); ++i)
            q.setParamText(colunas[i], l[i]);
        q.execSql();
    }
    t.commit();
}

void conecta(TargetDatabase& db, const QString& caminho)
{
    db.setDatabaseName(caminho);
    db.connect();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "uso: enche-referencias USADO.FB CHEIO.FB PEQUENO.FB MUNICIPIOS.CSV [FABRICANTES] [CLASSES]\n");
        return 2;
    }
    const int nFabricantes = a.size() > 5 ? a[5].toInt() : 3000;
    const int nClasses = a.size() > 6 ? a[6].toInt() : 6000;
    try {
        TargetDatabase usado;
        conecta(usado, a[1]);
        const Linhas cidades = usadas(usado, QStringLiteral("SELECT CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE"));
        const Linhas fabricantes = usadas(usado, QStringLiteral("SELECT DESCRICAO FROM CADFABR ORDER BY CODFABRIC"));
        const Linhas classes = usadas(usado, QStringLiteral("SELECT CODIGONCM FROM CLASFISC ORDER BY CODCLASFIS"));
        usado.disconnect();

        Linhas municipios;
        QFile f(a[4]);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("não foi possível ler ") + a[4]);
        f.readLine();  // header
        while (!f.atEnd()) {
            const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(';'));
            if (c.size() == 3)
                municipios.push_back({TextRules::upperWin1252(c[2]), c[1]});
        }
        Linhas outrosFabricantes;
        for (int i = 1; i <= nFabricantes; ++i)
            outrosFabricantes.push_back({QStringLiteral("Laboratorio %1 Ltda").arg(i)});
        Linhas outrasClasses;
        for (int i = 1; i <= nClasses; ++i)
            outrasClasses.push_back({QString::number(10000000 + i * 1361)});

        const QString insCidade = QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES (:CODIGO, :CIDADE, :ESTADO)");
        const QString insFabr = QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES (:CODIGO, :DESCRICAO)");
        const QString insClas = QStringLiteral("INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM, CODNBM, CODNATRECEITA) "
                                               "VALUES (:CODIGO, :CODIGONCM, :CODIGONCM, '999')");
        {
            TargetDatabase cheio;
            conecta(cheio, a[2]);
            grava(cheio, insCidade, {QStringLiteral("CIDADE"), QStringLiteral("ESTADO")}, 5, espalha(municipios, cidades));
            grava(cheio, insFabr, {QStringLiteral("DESCRICAO")}, 5, espalha(outrosFabricantes, fabricantes));
            grava(cheio, insClas, {QStringLiteral("CODIGONCM")}, 4, espalha(outrasClasses, classes));
        }
        {
            TargetDatabase pequeno;
            conecta(pequeno, a[3]);
            grava(pequeno, insCidade, {QStringLiteral("CIDADE"), QStringLiteral("ESTADO")}, 5, cidades);
            grava(pequeno, insFabr, {QStringLiteral("DESCRICAO")}, 5, fabricantes);
            grava(pequeno, insClas, {QStringLiteral("CODIGONCM")}, 4, classes);
        }
        // The one-time cost of each table, as the first lookup of a run pays it: the check of its
        // columns and the reading of every row, on a fresh attachment.
        const std::vector<ReferenceTable::Definition> defs = {
            {QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE"), {QStringLiteral("CIDADE"), QStringLiteral("ESTADO")}, {{0, 1}, {0}}},
            {QStringLiteral("CADFABR"), QStringLiteral("CODFABRIC"), {QStringLiteral("DESCRICAO")}, {{0}}},
            {QStringLiteral("CLASFISC"), QStringLiteral("CODCLASFIS"), {QStringLiteral("CODIGONCM")}, {{0}}},
        };
        for (const ReferenceTable::Definition& d : defs) {
            TargetDatabase db;
            conecta(db, a[2]);
            TargetTransaction t(&db);
            db.setDefaultTransaction(&t);
            QElapsedTimer relogio;
            relogio.start();
            const auto tabela = db.referenceCache().table(db, d);
            const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
            if (!tabela)
                throw AppError(QStringLiteral("a tabela %1 do destino cheio não é lida pela memória").arg(d.table));
            std::printf("leitura de %s: %lld linhas (%zu usadas) em %.1f ms\n", qPrintable(d.table),
                        static_cast<long long>(tabela->rowCount()),
                        d.table == QLatin1String("CIDADES") ? cidades.size()
                        : d.table == QLatin1String("CADFABR") ? fabricantes.size() : classes.size(), ms);
            if (t.active())
                t.commit();
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "enche-referencias: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
