/*
 * Finds the reference rows (cities, makers, fiscal classes) a conversion trial created, and
 * describes each one for the operator. The constructor must run before the trial: it builds a
 * PropostasReferencia index from the rows each used reference table already holds. novas() runs
 * after the trial. It keeps only the rows whose OSTREVO_ORIGEM names the source table of a group
 * that uses the reference table. It then counts the converted rows that point to each new code.
 * Last, it asks the index for the existing row meant, or else finds an earlier new row with the
 * same key.
 */
#include "app/verificacao/ReferenciasNovas.h"
#include "app/verificacao/TiposAchado.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "conversion/DocumentosFiscais.h"
#include "conversion/Estados.h"
#include "conversion/ProgressWalk.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include <map>
#include <set>

namespace {
// The reference tables the lookups create rows in, and the columns of the converted tables
// that point to them, by the group whose rows do.
struct Referencia {
    // The reference table's name and the columns of its code and its text; estado names the state
    // column and is non-null only for CIDADES, which decides whether names are compared within a
    // state.
    const char* tabela;
    const char* codigo;
    const char* texto;
    const char* estado;    // or nullptr
    const char* nome;       // "a cidade", as a sentence names one row
    const char* parecida;   // "parecida com a cidade"
    TiposAchado::Tipo plural;     // the kind, as the terminal groups them
    TiposAchado::Tipo parecidas;
    const char* varias;     // several existing rows, none chosen
};
// The nome, parecida and varias strings are spliced into the Portuguese sentences novas() builds,
// so they must read as phrases in that position.
const Referencia kReferencias[] = {
    {"CIDADES", "CODCIDADE", "CIDADE", "ESTADO", "a cidade", "parecida com a cidade", TiposAchado::CidadesNovas,
     TiposAchado::CidadesParecidas, "parecida com cidades que já existem, nenhuma escolhida"},
    {"CADFABR", "CODFABRIC", "DESCRICAO", nullptr, "o fabricante", "parecido com o fabricante",
     TiposAchado::FabricantesNovos, TiposAchado::FabricantesParecidos,
     "parecido com fabricantes que já existem, nenhum escolhido"},
    {"CLASFISC", "CODCLASFIS", "CODIGONCM", nullptr, "a classificação fiscal", "parecida com a classificação fiscal",
     TiposAchado::ClassificacoesNovas, TiposAchado::ClassificacoesParecidas,
     "parecida com classificações fiscais que já existem, nenhuma escolhida"},
};
using Candidata = PropostasReferencia::Candidata;

// Links a conversion group to the converted table and column that point into a reference table;
// one group may point to several tables, as PRODUTOS does.
struct Uso {
    const char* grupo;
    const char* tabela;
    const char* coluna;
    const char* referencia;
};
const Uso kUsos[] = {
    {"CLIENTES", "CLIENTE", "CODCIDADE", "CIDADES"},
    {"FORNECEDORES", "FORNECE", "CODCIDADE", "CIDADES"},
    {"PRODUTOS", "PRODUTO", "CODFABRIC", "CADFABR"},
    {"PRODUTOS", "PRODUTO", "CODCLASFIS", "CLASFISC"},
};

// The words of a name once accents, letter case, apostrophes, blanks and hyphens are set aside.
QStringList palavras(const QString& nome)
{
    // NFD splits an accented letter into its base letter and a combining mark, so dropping the
    // mark turns "São" into "SAO" and "Guaçu" into "GUACU".
    const QString d = nome.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (const QChar c : d) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing)
            continue;  // the accent apart from its letter
        // Apostrophes are removed without a break, so "D'OESTE" stays one word, "DOESTE".
        if (u == '\'' || u == '`' || u == 0xB4 || u == 0x2018 || u == 0x2019)
            continue;
        // Control characters, blanks, no-break space, hyphen, the dashes U+2010 to U+2015 and the
        // slash become breaks: "SAO PAULO/SP" gives SAO, PAULO, SP. Any other sign, such as a dot
        // or comma, stays inside its word.
        if (u <= 32 || u == 0xA0 || u == '-' || (u >= 0x2010 && u <= 0x2015) || u == '/')
            r += QLatin1Char(' ');
        else
            r += c.toUpper();
    }
    // Runs of breaks yield no empty words, and a name made only of breaks yields an empty list,
    // hence an empty key.
    return r.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A CHAR column comes padded: its value ends at its last non-blank.
QString semPreenchimento(QString v)
{
    // Only trailing blanks go; leading blanks are kept, and an empty value stays empty.
    while (v.endsWith(QLatin1Char(' ')))
        v.chop(1);
    return v;
}

// "TBCLIENTES 1021" as the trial's trigger stored it.
std::pair<QString, QString> origem(const QString& s)
{
    // Splits at the first blank: "TBCLIENTES 1021" gives ("TBCLIENTES", "1021"); a value without a
    // blank is all table, with an empty CONTROLE.
    const int espaco = s.indexOf(QLatin1Char(' '));
    return espaco < 0 ? std::pair<QString, QString>{s, QString()} : std::pair<QString, QString>{s.left(espaco), s.mid(espaco + 1)};
}

// ("CAMPINAS", "SP", "12", true) gives "'CAMPINAS' (SP), código 12"; a blank state reads "sem
// estado", and comEstado false leaves the state out.
QString descreve(const QString& texto, const QString& estado, const QString& codigo, bool comEstado)
{
    QString t = QLatin1Char('\'') + texto + QLatin1Char('\'');
    if (comEstado)
        t += QStringLiteral(" (%1)").arg(estado.isEmpty() ? QStringLiteral("sem estado") : estado);
    return t + QStringLiteral(", código ") + codigo;
}
}  // namespace

// The words joined with nothing between: "Embu-Guaçu" and "embu guacu" both give "EMBUGUACU".
QString ReferenciasNovas::chaveNome(const QString& nome) { return palavras(nome).join(QString()); }

QString ReferenciasNovas::chaveCidade(const QString& cidade, QString* uf)
{
    QStringList p = palavras(cidade);
    uf->clear();
    // Needs at least two words, so a city named only "SP" keeps its name; "SAO PAULO - SP" gives
    // "SAOPAULO" with *uf "SP". uf is dereferenced, so it must not be null.
    if (p.size() >= 2 && DocumentosFiscais::ufValida(p.last())) {
        *uf = p.last();
        p.removeLast();
    }
    return p.join(QString());
}

QString ReferenciasNovas::uf(const QString& estado) { return Estados::sigla(estado); }

ReferenciasNovas::ReferenciasNovas(TargetDatabase& db, const QStringList& grupos) : m_grupos(grupos)
{
    // A reference table is loaded only when some selected group points into it; the others get no
    // Tabela and novas() skips them.
    for (const Referencia& r : kReferencias) {
        bool usada = false;
        for (const Uso& u : kUsos)
            usada = usada || (grupos.contains(QLatin1String(u.grupo)) && QLatin1String(u.referencia) == QLatin1String(r.tabela));
        if (!usada)
            continue;
        Tabela t;
        t.nome = QLatin1String(r.tabela);
        t.codigo = QLatin1String(r.codigo);
        t.texto = QLatin1String(r.texto);
        t.estado = r.estado ? QLatin1String(r.estado) : QString();
        le(db, t);
        m_tabelas.push_back(std::move(t));
    }
}

void ReferenciasNovas::le(TargetDatabase& db, Tabela& t)
{
    // The fiscal classes are numbers: a new one resembles no other, so only cities and makers
    // are kept for the comparison.
    if (t.nome == QLatin1String("CLASFISC"))
        return;
    // The presence of a state column chooses city comparison over maker comparison.
    t.propostas = std::make_shared<PropostasReferencia>(t.estado.isEmpty() ? PropostasReferencia::Tipo::Fabricante
                                                                           : PropostasReferencia::Tipo::Cidade);
    // For cities: "SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE"; r[2] exists
    // only when the state column was selected.
    const QString select = QStringLiteral("SELECT %1, %2%3 FROM %4 ORDER BY %1")
                               .arg(t.codigo, t.texto, t.estado.isEmpty() ? QString() : QStringLiteral(", ") + t.estado, t.nome);
    for (const QStringList& r : TargetQuery::allRows(db, select, false)) {
        t.propostas->acrescenta(semPreenchimento(r[0]), semPreenchimento(r[1]),
                                t.estado.isEmpty() ? QString() : semPreenchimento(r[2]));
    }
}

std::vector<ReferenciasNovas::Nova> ReferenciasNovas::novas(TargetDatabase& db) const
{
    std::vector<Nova> out;
    for (const Tabela& t : m_tabelas) {
        // Every Tabela was named from kReferencias in the constructor, so this search always sets
        // ref.
        const Referencia* ref = nullptr;
        for (const Referencia& r : kReferencias)
            if (t.nome == QLatin1String(r.tabela))
                ref = &r;
        // The source tables whose lookups create rows here; rows another group writes into the
        // table as its own (the fiscal classes of their group) are no lookup's.
        QStringList criadoras;
        std::vector<const Uso*> usos;
        for (const Uso& u : kUsos) {
            if (!m_grupos.contains(QLatin1String(u.grupo)) || t.nome != QLatin1String(u.referencia))
                continue;
            usos.push_back(&u);
            // The source table names that OSTREVO_ORIGEM carries, so a created row can be traced
            // to its lookup.
            criadoras.append(EstruturaConversao::tabelaOrigem(QLatin1String(u.grupo)));
        }

        struct Criada {
            QString codigo, texto, estado, tabelaOrigem, controle;
            qint64 linhas = 0;
            std::vector<std::pair<QString, QString>> primeiras;  // (source table, CONTROLE)
        };
        std::vector<Criada> criadas;
        std::map<QString, size_t> porCodigo;
        const QString select = QStringLiteral("SELECT %1, %2%3, OSTREVO_ORIGEM FROM %4 WHERE OSTREVO_ORIGEM IS NOT NULL ORDER BY %1")
                                   .arg(t.codigo, t.texto, t.estado.isEmpty() ? QString() : QStringLiteral(", ") + t.estado, t.nome);
        for (const QStringList& r : TargetQuery::allRows(db, select, false)) {
            const auto [tabela, controle] = origem(r.last());
            // Rows written by a source table that is not a lookup's creator here are skipped, even
            // though they carry an origin.
            if (!criadoras.contains(tabela))
                continue;
            Criada c;
            c.codigo = semPreenchimento(r[0]);
            c.texto = semPreenchimento(r[1]);
            c.estado = t.estado.isEmpty() ? QString() : semPreenchimento(r[2]);
            c.tabelaOrigem = tabela;
            c.controle = controle;
            // The row that created it uses it first (if its own insert fails later, still).
            c.linhas = 1;
            c.primeiras.push_back({tabela, controle});
            // Maps a code to its index in criadas; emplace keeps the first entry if a code
            // repeats.
            porCodigo.emplace(c.codigo, criadas.size());
            criadas.push_back(std::move(c));
        }
        if (criadas.empty())
            continue;

        // Every converted row that points to a new one, read once per pointing column.
        constexpr size_t kPrimeiras = 5;
        for (const Uso* u : usos) {
            // Each pointing column is read in its own transaction. The query lives in an inner
            // scope so it is gone before the commit.
            TargetTransaction tr(&db);
            {
                TargetQuery q(db, tr);
                q.setSql(QStringLiteral("SELECT %1, OSTREVO_ORIGEM FROM %2 WHERE %1 IS NOT NULL").arg(QLatin1String(u->coluna), QLatin1String(u->tabela)));
                q.open();
                for (; !q.eof(); q.next()) {
                    const auto it = porCodigo.find(semPreenchimento(q.fieldAt(0).asString()));
                    if (it == porCodigo.end())
                        continue;
                    Criada& c = criadas[it->second];
                    const auto o = origem(q.fieldAt(1).asString());
                    // The creating source row also points to the code, but it was already counted
                    // when the row was read.
                    if (o.first == c.tabelaOrigem && o.second == c.controle)
                        continue;  // counted already
                    ++c.linhas;
                    if (c.primeiras.size() < kPrimeiras)
                        c.primeiras.push_back(o);
                }
            }
            tr.commit();
        }

        // Which existing row, or which row new in this run, each one resembles.
        const bool comEstado = !t.estado.isEmpty();
        // Filled as the loop goes, so a new row is compared only with the new rows before it in
        // code order; the first of two alike gets no such note.
        QHash<QString, std::vector<size_t>> novasPorChave;
        for (size_t i = 0; i < criadas.size(); ++i) {
            const Criada& c = criadas[i];
            QString sufixo;
            const QString chave = comEstado ? chaveCidade(c.texto, &sufixo) : chaveNome(c.texto);
            // The state column's two letters, or, when it gives none, the state trailing the name.
            QString ufNova = comEstado ? uf(c.estado) : QString();
            if (ufNova.isEmpty())
                ufNova = sufixo;
            // Namesakes in two states are two cities; a state that is blank or no state at all
            // could be either.
            const auto compativel = [&](const QString& outroEstado, const QString& outroTexto) {
                if (!comEstado)
                    return true;
                QString s;
                chaveCidade(outroTexto, &s);
                QString ufOutra = uf(outroEstado);
                if (ufOutra.isEmpty())
                    ufOutra = s;
                // "SAO PAULO" in SP and in RJ are two cities; if either side has no state, they
                // may be the same one.
                return ufNova.isEmpty() || ufOutra.isEmpty() || ufNova == ufOutra;
            };
            // The existing rows it most likely means; failing those, a row new in this run.
            PropostasReferencia::Resultado achado;
            // CLASFISC has no index, so its achado keeps Regra::Nenhuma and no candidates.
            if (t.propostas)
                achado = t.propostas->propoe(c.texto, c.estado);
            QString parecida, motivo;
            if (achado.temProposta()) {
                const Candidata& p = achado.candidatas.front();
                const QString alvo = descreve(p.nome, p.estado, p.codigo, comEstado);
                motivo = p.motivo;
                if (achado.regra == PropostasReferencia::Regra::Igual)
                    parecida = QStringLiteral("%1 que já existe %2").arg(QString::fromUtf8(ref->parecida), alvo);
                else if (achado.regra == PropostasReferencia::Regra::OutroEstado)
                    // A namesake elsewhere is no near spelling: the state is what differs.
                    parecida = QStringLiteral("proposta: %1 que já existe %2 (%3)").arg(QString::fromUtf8(ref->nome), alvo, motivo);
                else
                    parecida = QStringLiteral("%1 que já existe %2 (%3)").arg(QString::fromUtf8(ref->parecida), alvo, motivo);
            } else if (!achado.candidatas.empty()) {
                // If all candidates share one reason, it is stated once in front. Otherwise each
                // candidate carries its own in parentheses, as in "'A' (SP), código 1 (x); 'B'
                // (SP), código 2 (y)".
                bool mesmoMotivo = true;
                for (const Candidata& k : achado.candidatas)
                    mesmoMotivo = mesmoMotivo && k.motivo == achado.candidatas.front().motivo;
                QStringList lista;
                for (const Candidata& k : achado.candidatas)
                    lista.append(descreve(k.nome, k.estado, k.codigo, comEstado) +
                                 (mesmoMotivo ? QString() : QStringLiteral(" (%1)").arg(k.motivo)));
                motivo = (mesmoMotivo ? achado.candidatas.front().motivo + QStringLiteral(": ") : QString()) +
                         lista.join(QStringLiteral("; "));
                parecida = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(ref->varias), motivo);
                motivo = QStringLiteral("candidatas, nenhuma escolhida: ") + motivo;
            }
            // A name of no letters has an empty key: it is neither matched against nor indexed for
            // the other new rows.
            if (!chave.isEmpty()) {
                // Another new row is looked for only when the index gave neither a proposal nor
                // candidates.
                if (parecida.isEmpty()) {
                    for (size_t k : novasPorChave.value(chave)) {
                        const Criada& o = criadas[k];
                        if (compativel(o.estado, o.texto)) {
                            parecida = QStringLiteral("%1 %2, que esta conversão também cria")
                                           .arg(QString::fromUtf8(ref->parecida), descreve(o.texto, o.estado, o.codigo, comEstado));
                            motivo = parecida;
                            break;
                        }
                    }
                }
                novasPorChave[chave].push_back(i);
            }
            if (motivo.isEmpty())
                motivo = QStringLiteral("nenhuma linha parecida no destino");

            QStringList nomes;
            QString tabelaAtual;
            // Consecutive entries from one table name the table once: "TBCLIENTES CONTROLE a, b,
            // TBFORNECE CONTROLE c".
            for (const auto& [tabela, controle] : c.primeiras) {
                const QString k = ProgressWalk::chaveLegivel(controle);
                nomes.append(tabela == tabelaAtual ? k : tabela + QStringLiteral(" CONTROLE ") + k);
                tabelaAtual = tabela;
            }
            // The ", …" appears when more rows use the code than the sample lists.
            QString problema = QStringLiteral("a conversão vai criar %1 %2 para %3 %4 (%5%6)")
                                   .arg(QString::fromUtf8(ref->nome), descreve(c.texto, c.estado, c.codigo, comEstado))
                                   .arg(c.linhas)
                                   .arg(c.linhas == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"), nomes.join(QStringLiteral(", ")),
                                        c.linhas > static_cast<qint64>(c.primeiras.size()) ? QStringLiteral(", …") : QString());
            if (!parecida.isEmpty())
                problema += QStringLiteral("; ") + parecida;
            Nova n;
            n.tabela = t.nome;
            n.campo = t.texto;
            n.controle = c.controle;
            n.valor = c.texto;
            n.problema = problema;
            // Any resemblance sentence, whether to an existing row or to a new one, files the
            // finding under the "parecidas" kind.
            n.tipo = TiposAchado::texto(parecida.isEmpty() ? ref->plural : ref->parecidas);
            n.grafia = c.texto;
            n.uf = c.estado;
            n.codigoNovo = c.codigo;
            n.linhas = c.linhas;
            n.primeiras = c.primeiras;
            n.regra = achado.regra;
            // achado is not read after this, so its candidates can be moved.
            n.candidatas = std::move(achado.candidatas);
            n.motivo = motivo;
            out.push_back(std::move(n));
        }
    }
    return out;
}
