// Benchmark (not a test): the proposals for new reference rows against a CIDADES holding every
// municipality, as the check makes them. Each municipality is added, then misspelled several
// ways (an abbreviation, a state written into the name, a dropped letter, two letters swapped,
// an older spelling, a name of no city) and each spelling is proposed for; prints the time of
// the index and of the proposals, and how many spellings each rule answered.
//   propostas-referencias MUNICIPIOS.CSV [REPETICOES]
#include "app/verificacao/PropostasReferencia.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: propostas-referencias MUNICIPIOS.CSV [REPETICOES]\n");
        return 2;
    }
    const int repeticoes = a.size() > 2 ? a[2].toInt() : 1;
    QFile f(a[1]);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "propostas-referencias: não foi possível ler %s\n", qPrintable(a[1]));
        return 1;
    }
    f.readLine();
    std::vector<std::pair<QString, QString>> municipios;  // (name, state)
    while (!f.atEnd()) {
        const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(';'));
        if (c.size() == 3)
            municipios.push_back({c[2].toUpper(), c[1]});
    }

    QElapsedTimer relogio;
    relogio.start();
    PropostasReferencia p(PropostasReferencia::Tipo::Cidade);
    for (size_t i = 0; i < municipios.size(); ++i)
        p.acrescenta(QString::number(i + 1).rightJustified(5, QLatin1Char('0')), municipios[i].first, municipios[i].second);
    const double msIndice = static_cast<double>(relogio.nsecsElapsed()) / 1e6;

    std::vector<std::pair<QString, QString>> grafias;
    for (int r = 0; r < repeticoes; ++r)
        for (const auto& [nome, uf] : municipios) {
            QString abreviado = nome;
            abreviado.replace(QStringLiteral("SÃO "), QStringLiteral("S. ")).replace(QStringLiteral("SANTA "), QStringLiteral("STA "));
            grafias.push_back({abreviado, uf});
            grafias.push_back({nome + QStringLiteral(" - ") + uf, QString()});
            grafias.push_back({QString(nome).remove(nome.size() / 2, 1), uf});
            QString trocado = nome;
            if (trocado.size() > 3)
                std::swap(trocado[1], trocado[2]);
            grafias.push_back({trocado, uf});
            grafias.push_back({QString(nome).replace(QLatin1Char('J'), QLatin1Char('G')).replace(QLatin1Char('I'), QLatin1Char('Y')), uf});
            grafias.push_back({QStringLiteral("XQW ") + nome.left(4) + QStringLiteral(" KZ"), uf});
        }
    relogio.restart();
    std::map<int, qint64> porRegra;
    qint64 propostas = 0;
    for (const auto& [grafia, uf] : grafias) {
        const PropostasReferencia::Resultado r = p.propoe(grafia, uf);
        ++porRegra[static_cast<int>(r.regra)];
        propostas += r.temProposta() ? 1 : 0;
    }
    const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    std::printf("índice de %zu municípios: %.1f ms\n", municipios.size(), msIndice);
    std::printf("%zu grafias propostas em %.1f ms (%.1f µs cada), %lld com uma proposta\n", grafias.size(), ms,
                1000.0 * ms / static_cast<double>(grafias.size()), static_cast<long long>(propostas));
    const char* nomes[] = {"nenhuma", "igual", "estado no nome", "abreviatura", "variante", "digitação", "começo do nome",
                           "outro estado"};
    for (const auto& [regra, n] : porRegra)
        std::printf("  %-15s %lld\n", nomes[regra], static_cast<long long>(n));
    return 0;
}
