#include "conversion/Estados.h"
#include "conversion/DocumentosFiscais.h"
#include <utility>

namespace {
// The names as letras() leaves them.
const std::pair<const char*, const char*> kNomes[] = {
    {"ACRE", "AC"}, {"ALAGOAS", "AL"}, {"AMAZONAS", "AM"}, {"AMAPA", "AP"}, {"BAHIA", "BA"}, {"CEARA", "CE"},
    {"DISTRITOFEDERAL", "DF"}, {"ESPIRITOSANTO", "ES"}, {"GOIAS", "GO"}, {"MARANHAO", "MA"}, {"MINASGERAIS", "MG"},
    {"MATOGROSSODOSUL", "MS"}, {"MATOGROSSO", "MT"}, {"PARA", "PA"}, {"PARAIBA", "PB"}, {"PERNAMBUCO", "PE"},
    {"PIAUI", "PI"}, {"PARANA", "PR"}, {"RIODEJANEIRO", "RJ"}, {"RIOGRANDEDONORTE", "RN"}, {"RONDONIA", "RO"},
    {"RORAIMA", "RR"}, {"RIOGRANDEDOSUL", "RS"}, {"SANTACATARINA", "SC"}, {"SERGIPE", "SE"}, {"SAOPAULO", "SP"},
    {"TOCANTINS", "TO"},
};

// The letters A to Z of a text, upper-cased, once accents are set apart from their letters;
// everything else (blanks, no-break spaces, punctuation, digits) left out.
QString letras(const QString& texto)
{
    QString r;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D)) {
        const char16_t u = c.toUpper().unicode();
        if (u >= 'A' && u <= 'Z')
            r += QChar(u);
    }
    return r;
}

QString peloNome(QStringView l)
{
    for (const auto& [nome, sigla] : kNomes)
        if (l == QLatin1String(nome))
            return QString::fromLatin1(sigla);
    return QString();
}

// The state whose name the letters spell, "Estado de", "do" or "da" in front or not.
QString peloNomeComEstado(const QString& l)
{
    QString s = peloNome(l);
    for (const char* antes : {"ESTADODE", "ESTADODO", "ESTADODA", "ESTADO"})
        if (s.isEmpty() && l.startsWith(QLatin1String(antes)))
            s = peloNome(QStringView(l).mid(qsizetype(qstrlen(antes))));
    return s;
}
}  // namespace

QString Estados::porExtenso(const QString& nome)
{
    // Cheap refusal of what is no name at all, before any normalization: most values are the
    // two letters.
    if (nome.size() < 4)
        return QString();
    // A name holds letters and what separates words, nothing else: "SP 01" or "(MG)" is none.
    for (const QChar c : nome) {
        const char16_t u = c.unicode();
        if (!c.isLetter() && c.category() != QChar::Mark_NonSpacing && u > 32 && u != 0xA0 && u != '-' && u != '.' &&
            u != '\'' && u != 0x2019)
            return QString();
    }
    return peloNomeComEstado(letras(nome));
}

QString Estados::sigla(const QString& estado)
{
    const QString l = letras(estado);
    return DocumentosFiscais::ufValida(l) ? l : peloNomeComEstado(l);
}
