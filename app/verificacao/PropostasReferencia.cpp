/*
 * Proposes the existing reference rows that a new spelling may stand for. acrescenta indexes each
 * row under its exact key, its variant key, the key's length per state, and its words per state.
 * propoe tries rules in a fixed order: same name, state written into the name, abbreviations
 * expanded, variant spelling, typing slips, start of a longer name, same name in another state. It
 * stops at the first rule that finds any row and returns at most ten candidates with the rule and
 * a reason. The per-state word lists are sorted lazily by the first propoe after rows were added.
 */
#include "app/verificacao/PropostasReferencia.h"
#include "app/verificacao/ReferenciasNovas.h"
#include "conversion/DocumentosFiscais.h"
#include <QSet>
#include <algorithm>

namespace {
// Abbreviations as the legacy forms have them, each with what it may stand for.
struct Abreviatura {
    const char* curta;
    std::vector<const char*> extensas;
};
// Each short form may stand for several words, and rule 3 tries every combination. The scan keeps
// the last match, which with these distinct short forms is the only one.
const std::vector<Abreviatura> kAbreviaturas = {
    {"S", {"SAO", "SANTO", "SANTA", "SENHORA"}},
    {"SJ", {"SAO JOAO", "SAO JOSE"}},
    {"J", {"JOAO", "JOSE"}},
    {"STA", {"SANTA"}},
    {"STO", {"SANTO"}},
    {"N", {"NOSSA", "NOVA"}},
    {"NS", {"NOSSA SENHORA"}},
    {"NSA", {"NOSSA"}},
    {"NSRA", {"NOSSA SENHORA"}},
    {"SRA", {"SENHORA"}},
    {"SR", {"SENHOR"}},
    {"PTO", {"PORTO"}},
    {"PT", {"PORTO"}},
    {"MTE", {"MONTE"}},
    {"VL", {"VILA"}},
    {"JD", {"JARDIM"}},
    {"FAZ", {"FAZENDA"}},
    {"CEL", {"CORONEL"}},
    {"GAL", {"GENERAL"}},
    {"GEN", {"GENERAL"}},
    {"GOV", {"GOVERNADOR"}},
    {"PRES", {"PRESIDENTE"}},
    {"PRESID", {"PRESIDENTE"}},
    {"MAL", {"MARECHAL"}},
    {"ALM", {"ALMIRANTE"}},
    {"TEN", {"TENENTE"}},
    {"CAP", {"CAPITAO"}},
    {"DR", {"DOUTOR"}},
    {"PROF", {"PROFESSOR"}},
    {"ENG", {"ENGENHEIRO"}},
};
// Caps the readings in rule 3. For "S S S S S" the readings grow 4, 16, 64, 256; the fifth "S"
// would make 1024, so it is kept as written.
constexpr size_t kMaxVariantes = 256;
// Rule 5 is skipped for keys shorter than this.
constexpr int kMinDigitacao = 5;      // a shorter name with one letter changed is just another name
// Only the first ten rows after sorting are listed, though the rule still counts as found.
constexpr size_t kMaxCandidatas = 10;  // listed; none is chosen among so many anyway

// The words a maker's name carries beside its name: legal forms, trades, connecting words.
const QSet<QString>& sufixosFabricante()
{
    // Words dropped from a maker's key, so "XYZ IND COM LTDA" and "XYZ LTDA" both key as "XYZ".
    static const QSet<QString> s = {
        QStringLiteral("SA"),          QStringLiteral("LTDA"),         QStringLiteral("LIMITADA"),
        QStringLiteral("ME"),          QStringLiteral("EPP"),          QStringLiteral("EIRELI"),
        QStringLiteral("IND"),         QStringLiteral("INDUSTRIA"),    QStringLiteral("INDUSTRIAS"),
        QStringLiteral("COM"),         QStringLiteral("COMERCIO"),     QStringLiteral("CIA"),
        QStringLiteral("LAB"),         QStringLiteral("LABS"),         QStringLiteral("LABORATORIO"),
        QStringLiteral("LABORATORIOS"), QStringLiteral("FARMACEUTICA"), QStringLiteral("FARMACEUTICOS"),
        QStringLiteral("E"),           QStringLiteral("DO"),           QStringLiteral("DA"),
        QStringLiteral("DE"),          QStringLiteral("DOS"),          QStringLiteral("DAS"),
    };
    return s;
}

// A maker's words without them; "S A" (what S/A and S.A. leave) too.
QStringList semSufixos(const QStringList& p)
{
    QStringList r;
    for (int i = 0; i < p.size(); ++i) {
        // An "S" followed by an "A" is skipped as a pair.
        if (p[i] == QLatin1String("S") && i + 1 < p.size() && p[i + 1] == QLatin1String("A")) {
            ++i;
            continue;
        }
        if (!sufixosFabricante().contains(p[i]))
            r.append(p[i]);
    }
    // A name made only of these words keeps all of them, so "COMERCIO E INDUSTRIA" still has a
    // key.
    return r.isEmpty() ? p : r;
}

QString semTerminacao(QString s)
{
    // Trims trailing blanks only, so names and codes padded on the right are stored and shown
    // without the padding.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
}  // namespace

// NFD splits accented letters into letter plus mark, and the marks are dropped. Apostrophes vanish
// without splitting, other non-alphanumerics split words, and letters are upper-cased: "São João
// d'Oeste" gives SAO, JOAO, DOESTE. With variante, a C followed by the combining cedilla becomes
// S; otherwise Ç becomes C.
QStringList PropostasReferencia::palavras(const QString& nome, bool variante)
{
    const QString d = nome.normalized(QString::NormalizationForm_D);
    QStringList out;
    QString atual;
    for (int i = 0; i < d.size(); ++i) {
        const QChar c = d[i];
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (u == '\'' || u == '`' || u == 0xB4 || u == 0x2018 || u == 0x2019)
            continue;  // D'OESTE is DOESTE, as the check always compared it
        if (c.isLetterOrNumber()) {
            const bool cedilha = (u == 'C' || u == 'c') && i + 1 < d.size() && d[i + 1].unicode() == 0x0327;
            atual += cedilha && variante ? QChar(QLatin1Char('S')) : c.toUpper();
            continue;
        }
        if (!atual.isEmpty())
            out.append(atual);
        atual.clear();
    }
    if (!atual.isEmpty())
        out.append(atual);
    return out;
}

QString PropostasReferencia::chaveVariante(const QStringList& palavrasVariante)
{
    QString s = palavrasVariante.join(QString());
    s.replace(QStringLiteral("PH"), QStringLiteral("F"));
    s.replace(QStringLiteral("TH"), QStringLiteral("T"));
    s.replace(QLatin1Char('Y'), QLatin1Char('I'));
    s.replace(QLatin1Char('Z'), QLatin1Char('S'));
    s.replace(QLatin1Char('W'), QLatin1Char('V'));
    QString r;
    r.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        const QChar seguinte = i + 1 < s.size() ? s[i + 1] : QChar();
        const bool brando = seguinte == QLatin1Char('E') || seguinte == QLatin1Char('I');
        if (c == QLatin1Char('C') && brando)
            c = QLatin1Char('S');
        else if (c == QLatin1Char('G') && brando)
            c = QLatin1Char('J');
        if (!r.isEmpty() && r.back() == c)
            continue;  // doubled letters, SS against the Ç made S above
        r += c;
    }
    return r;
}

// Edit distance where swapping two neighbouring letters counts as one edit ("PAULO" and "PUALO"
// are 1 apart). It keeps three rows, and any result above limite comes back as limite + 1. It
// returns early when the lengths already differ by more than limite, or when a whole row exceeds
// it.
int PropostasReferencia::distancia(const QString& a, const QString& b, int limite)
{
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    if (std::abs(n - m) > limite)
        return limite + 1;
    std::vector<int> anterior2(m + 1), anterior(m + 1), atual(m + 1);
    for (int j = 0; j <= m; ++j)
        anterior[j] = j;
    for (int i = 1; i <= n; ++i) {
        atual[0] = i;
        int menor = atual[0];
        for (int j = 1; j <= m; ++j) {
            const int custo = a[i - 1] == b[j - 1] ? 0 : 1;
            int v = std::min({anterior[j] + 1, atual[j - 1] + 1, anterior[j - 1] + custo});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, anterior2[j - 2] + 1);
            atual[j] = v;
            menor = std::min(menor, v);
        }
        if (menor > limite)
            return limite + 1;
        std::swap(anterior2, anterior);
        std::swap(anterior, atual);
    }
    return std::min(anterior[m], limite + 1);
}

QString PropostasReferencia::chaveDe(const QStringList& p) const
{
    // Makers lose the suffix words before joining; other types join all words.
    return (m_tipo == Tipo::Fabricante ? semSufixos(p) : p).join(QString());
}

// Stores the row with trailing blanks trimmed and indexes it by its position in m_linhas. For
// cities, uf is derived from the row's state. A name that yields no words is not indexed at all.
void PropostasReferencia::acrescenta(const QString& codigo, const QString& nome, const QString& estado)
{
    Linha l;
    l.codigo = semTerminacao(codigo);
    l.nome = semTerminacao(nome);
    l.estado = semTerminacao(estado);
    l.uf = m_tipo == Tipo::Cidade ? ReferenciasNovas::uf(l.estado) : QString();
    QStringList p = palavras(l.nome);
    QStringList v = palavras(l.nome, true);
    // A row that carries its own state in its name ("SAO PAULO - SP") is known without it.
    if (!l.uf.isEmpty() && p.size() >= 2 && p.last() == l.uf) {
        p.removeLast();
        v.removeLast();
    }
    if (p.isEmpty())
        return;
    l.chave = chaveDe(p);
    l.variante = chaveVariante(m_tipo == Tipo::Fabricante ? semSufixos(v) : v);
    // The space-joined words rule 6 searches by prefix; these keep a maker's suffixes.
    l.inicio = p.join(QLatin1Char(' '));
    const int i = static_cast<int>(m_linhas.size());
    m_porChave[l.chave].push_back(i);
    m_porVariante[l.variante].push_back(i);
    auto& porTamanho = m_porTamanho[l.uf];
    const auto tamanho = static_cast<size_t>(l.chave.size());
    if (porTamanho.size() <= tamanho)
        porTamanho.resize(tamanho + 1);
    porTamanho[tamanho].push_back(i);
    m_porInicio[l.uf].push_back({l.inicio, i});
    // Any addition marks the prefix lists unsorted again for the next propoe.
    m_ordenado = false;
    m_linhas.push_back(std::move(l));
}

std::vector<int> PropostasReferencia::doEstado(const std::vector<int>& linhas, const QString& uf) const
{
    // A row without a state, or a name without one, could be either.
    std::vector<int> r;
    for (int i : linhas)
        if (uf.isEmpty() || m_linhas[static_cast<size_t>(i)].uf.isEmpty() || m_linhas[static_cast<size_t>(i)].uf == uf)
            r.push_back(i);
    return r;
}

PropostasReferencia::Candidata PropostasReferencia::candidata(int linha, const QString& motivo) const
{
    const Linha& l = m_linhas[static_cast<size_t>(linha)];
    return {l.codigo, l.nome, l.estado, motivo};
}

PropostasReferencia::Resultado PropostasReferencia::propoe(const QString& grafia, const QString& estado) const
{
    // Sorting here, inside a const method, relies on these members being mutable; rule 6's
    // lower_bound needs the order.
    if (!m_ordenado) {
        for (auto& [uf, v] : m_porInicio)
            std::sort(v.begin(), v.end());
        m_ordenado = true;
    }
    Resultado r;
    // Removes duplicate rows, such as one found by two readings, and keeps them in the order
    // acrescenta added them. An empty list returns false, so the next rule runs.
    const auto conclui = [&](Regra regra, std::vector<int> linhas, const auto& motivoDe) {
        std::sort(linhas.begin(), linhas.end());
        linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
        if (linhas.empty())
            return false;
        r.regra = regra;
        for (int i : linhas) {
            if (r.candidatas.size() >= kMaxCandidatas)
                break;
            r.candidatas.push_back(candidata(i, motivoDe(i)));
        }
        return true;
    };
    // Wraps a fixed text as a reason that ignores the row.
    const auto motivo = [](const QString& m) { return [m](int) { return m; }; };

    QStringList p = palavras(grafia);
    QStringList v = palavras(grafia, true);
    // A spelling with no letters or digits gets an empty result, with no rule tried.
    if (p.isEmpty())
        return r;
    const bool cidade = m_tipo == Tipo::Cidade;
    // Makers ignore the state; for cities it narrows every rule except 1's unknown-state case.
    QString uf = cidade ? ReferenciasNovas::uf(estado) : QString();
    // 1. The same name.
    if (conclui(Regra::Igual, doEstado(m_porChave.value(chaveDe(p)), uf),
                motivo(cidade ? QStringLiteral("o mesmo nome, sem acentos, espaços e pontuação")
                              : QStringLiteral("o mesmo nome, sem acentos, espaços, pontuação, S/A, LTDA e afins"))))
        return r;
    // 2. The state written into the name: that state, the name without it.
    QString noNome;
    // Runs only after rule 1 failed: "CAMPINAS SP" looks up "CAMPINAS" in SP. The state word is
    // also removed from the variant words, and uf is replaced, so every later rule uses the name
    // without it and the written state.
    if (cidade && p.size() >= 2 && DocumentosFiscais::ufValida(p.last())) {
        noNome = p.last();
        p.removeLast();
        v.removeLast();
        uf = noNome;
        if (conclui(Regra::EstadoNoNome, doEstado(m_porChave.value(chaveDe(p)), uf),
                    motivo(QStringLiteral("o estado escrito no nome (%1)").arg(noNome))))
            return r;
    }
    const QString eNoNome = noNome.isEmpty() ? QString() : QStringLiteral("; o estado escrito no nome (%1)").arg(noNome);

    // 3. Abbreviations written out: every reading of them, each a key looked up.
    {
        struct Leitura {
            QString chave;
            QStringList trocas;  // "STO → SANTO"
        };
        // Starts from one empty reading; each plain word is appended to all readings, and each
        // abbreviation multiplies them. "S J DO RIO" gives 4 × 2 = 8 readings, among them
        // "SAOJOAODORIO".
        std::vector<Leitura> leituras{{QString(), {}}};
        bool abreviada = false;
        for (const QString& w : p) {
            const Abreviatura* a = nullptr;
            for (const Abreviatura& x : kAbreviaturas)
                if (w == QLatin1String(x.curta))
                    a = &x;
            std::vector<Leitura> proximas;
            if (!a || leituras.size() * a->extensas.size() > kMaxVariantes) {
                for (Leitura& l : leituras)
                    l.chave += w;
                continue;
            }
            abreviada = true;
            for (const Leitura& l : leituras)
                for (const char* e : a->extensas) {
                    Leitura n = l;
                    // Keys have no spaces, so "SAO JOAO" is appended as "SAOJOAO".
                    n.chave += QString::fromLatin1(e).remove(QLatin1Char(' '));
                    n.trocas.append(w + QStringLiteral(" → ") + QString::fromLatin1(e));
                    proximas.push_back(std::move(n));
                }
            leituras = std::move(proximas);
        }
        // The lookup runs for cities only, and only when some word was expanded.
        if (abreviada && cidade) {
            std::vector<int> achadas;
            QHash<int, QString> trocas;
            for (const Leitura& l : leituras) {
                const QString chave = m_tipo == Tipo::Fabricante ? chaveDe(palavras(l.chave)) : l.chave;
                for (int i : doEstado(m_porChave.value(chave), uf)) {
                    achadas.push_back(i);
                    // A row found by several readings is explained by the first reading that found
                    // it.
                    if (!trocas.contains(i))
                        trocas.insert(i, l.trocas.join(QStringLiteral(", ")));
                }
            }
            if (conclui(Regra::Abreviatura, achadas,
                        [&](int i) { return QStringLiteral("abreviatura (%1)").arg(trocas.value(i)) + eNoNome; }))
                return r;
        }
    }
    // 4. Older and variant spellings.
    const QStringList significativas = m_tipo == Tipo::Fabricante ? semSufixos(p) : p;
    if (conclui(Regra::Variante, doEstado(m_porVariante.value(chaveVariante(m_tipo == Tipo::Fabricante ? semSufixos(v) : v)), uf),
                motivo(QStringLiteral("grafia antiga ou variante (G/J, I/Y, Z/S, SS/Ç, TH/T, PH/F, letras dobradas)") + eNoNome)))
        return r;
    // 5. Typing slips, the nearest rows only, within the state.
    const QString chave = chaveDe(p);
    // Keys of five to eight characters allow 1 edit, longer keys 2. "CAMPINSA" (8 characters)
    // reaches "CAMPINAS" with 1. Only keys within the allowed length difference, in the same state
    // or a row without one, are compared.
    if (chave.size() >= kMinDigitacao) {
        const int limite = chave.size() <= 8 ? 1 : 2;
        int melhor = limite + 1;
        std::vector<int> achadas;
        for (const auto& [ufLinhas, porTamanho] : m_porTamanho) {
            if (!uf.isEmpty() && !ufLinhas.isEmpty() && ufLinhas != uf)
                continue;
            for (int t = std::max(0, static_cast<int>(chave.size()) - limite);
                 t <= static_cast<int>(chave.size()) + limite && t < static_cast<int>(porTamanho.size()); ++t)
                for (int i : porTamanho[static_cast<size_t>(t)]) {
                    // The bound shrinks to the best distance so far, so farther rows stop early. A
                    // closer row clears the earlier ones, so only the nearest rows are kept.
                    const int d = distancia(chave, m_linhas[static_cast<size_t>(i)].chave, std::min(limite, melhor));
                    if (d < melhor) {
                        melhor = d;
                        achadas.clear();
                    }
                    if (d == melhor && d <= limite)
                        achadas.push_back(i);
                }
        }
        if (conclui(Regra::Digitacao, achadas,
                    motivo(QStringLiteral("erro de digitação (%1 %2)")
                               .arg(melhor)
                               .arg(melhor == 1 ? QStringLiteral("letra") : QStringLiteral("letras")) +
                           eNoNome)))
            return r;
    }
    // 6. The first words of a longer name, within the state.
    {
        // The trailing space makes the prefix end on a whole word: "SANTA " finds "SANTA RITA" but
        // not "SANTANA". Because the list is sorted, every match sits in one run starting at
        // lower_bound.
        const QString inicio = significativas.join(QLatin1Char(' ')) + QLatin1Char(' ');
        std::vector<int> achadas;
        for (const auto& [ufLinhas, linhas] : m_porInicio) {
            if (!uf.isEmpty() && !ufLinhas.isEmpty() && ufLinhas != uf)
                continue;
            for (auto it = std::lower_bound(linhas.begin(), linhas.end(), std::pair<QString, int>{inicio, -1});
                 it != linhas.end() && it->first.startsWith(inicio); ++it)
                achadas.push_back(it->second);
        }
        if (conclui(Regra::InicioDoNome, achadas, motivo(QStringLiteral("o começo do nome") + eNoNome)))
            return r;
    }
    // 7. The same name in another state (never when the state is unknown: rule 1 saw every state).
    if (cidade && !uf.isEmpty()) {
        std::vector<int> achadas;
        QStringList estados;
        for (int i : m_porChave.value(chave)) {
            const QString& outro = m_linhas[static_cast<size_t>(i)].uf;
            if (outro.isEmpty() || outro == uf)
                continue;
            achadas.push_back(i);
            if (!estados.contains(outro))
                estados.append(outro);
        }
        estados.sort();
        const QString m = QStringLiteral("existe em %1, não em %2").arg(estados.join(QStringLiteral(", ")), uf);
        if (conclui(Regra::OutroEstado, achadas, motivo(m)))
            return r;
    }
    // No rule found a row: rule unset and no candidates.
    return r;
}
