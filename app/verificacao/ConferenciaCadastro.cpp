/*
 * Checks the registry fields of each source row of one group and returns notes about them, not
 * failures. The constructor fixes the group. Clients get CGC or CPF, state and CEP; suppliers get
 * CGC, state and CEP; products get the bar code; any other group gets nothing. Repeat detection
 * lives in m_vistos, which is shared across calls to confere, so one object must see all rows of
 * its group. The first row that holds a number is stored as a packed 64-bit key and is named once,
 * when a second row with the same number appears.
 */
#include "app/verificacao/ConferenciaCadastro.h"
#include "app/verificacao/TiposAchado.h"
#include "conversion/DocumentosFiscais.h"
#include "conversion/Estados.h"
#include "conversion/ProgressWalk.h"
#include "conversion/TextRules.h"
#include <algorithm>

namespace {
// Keys kept as plain numbers have at most 18 digits, which is below 2^60, so they never reach this
// bit or kNomeado.
constexpr quint64 kOutra = quint64(1) << 63;     // the key is in m_outras
constexpr quint64 kNomeado = quint64(1) << 62;   // the first row has had its note

// FNV-1a over the characters: the numbers are short, and a collision among a million of them
// is a chance of about one in thirty million.
quint64 hash(const QString& t)
{
    quint64 h = 14695981039346656037ULL;
    for (const QChar c : t) {
        // XOR each UTF-16 unit, then multiply; the product wraps modulo 2^64 in quint64.
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

// No-break spaces at the ends count as blanks, so a field of only spaces reads as empty.
QString aparado(const QString& v) { return TextRules::trim(TextRules::noBreakSpacesAtEndsAsBlanks(v)); }
}  // namespace

ConferenciaCadastro::ConferenciaCadastro(const QString& chave)
{
    // Only the client and supplier groups set m_linhas, which is the only text that goes into the
    // document-repeat kind.
    if (chave == QLatin1String("CLIENTES"))
        m_grupo = Grupo::Clientes, m_linhas = QStringLiteral("clientes");
    else if (chave == QLatin1String("FORNECEDORES"))
        m_grupo = Grupo::Fornecedores, m_linhas = QStringLiteral("fornecedores");
    else if (chave == QLatin1String("PRODUTOS"))
        m_grupo = Grupo::Produtos;
    else
        m_grupo = Grupo::Outro;
}

std::vector<ConferenciaCadastro::Nota> ConferenciaCadastro::confere(const std::function<QString(const QString&)>& campo,
                                                                   const QString& controle)
{
    std::vector<Nota> notas;
    switch (m_grupo) {
    case Grupo::Clientes: {
        // The number the run stores: CGC when it holds a letter or a digit, else CPF.
        const QString cgc = campo(QStringLiteral("CGC"));
        if (DocumentosFiscais::preenchido(cgc))
            documento(QStringLiteral("CGC"), cgc, controle, notas);
        else
            documento(QStringLiteral("CPF"), campo(QStringLiteral("CPF")), controle, notas);
        // The state and CEP are checked whichever document column was used.
        estado(campo(QStringLiteral("ESTADO")), notas);
        cep(campo(QStringLiteral("CEP")), notas);
        break;
    }
    case Grupo::Fornecedores:
        documento(QStringLiteral("CGC"), campo(QStringLiteral("CGC")), controle, notas);
        estado(campo(QStringLiteral("ESTADO")), notas);
        cep(campo(QStringLiteral("CEP")), notas);
        break;
    case Grupo::Produtos:
        codigoBarras(campo(QStringLiteral("CODIGOBARRA")), controle, notas);
        break;
    case Grupo::Outro:
        break;
    }
    return notas;
}

void ConferenciaCadastro::documento(const QString& coluna, const QString& valor, const QString& controle,
                                    std::vector<Nota>& notas)
{
    using D = DocumentosFiscais::Documento;
    const D d = DocumentosFiscais::documento(valor);
    const auto nota = [&](const QString& problema, const QString& tipo) {
        notas.push_back({coluna, valor, problema, tipo, false, QString()});
    };
    // Wrong check digits still go on to the repeat check. A single repeated digit or a malformed
    // number returns instead, since such a value is not compared.
    switch (d) {
    case D::Vazio:
    case D::Isento:
        return;
    case D::CpfDigitos:
        nota(QStringLiteral("CPF com dígitos verificadores errados"), TiposAchado::texto(TiposAchado::CpfDigitos));
        break;
    case D::CnpjDigitos:
        nota(QStringLiteral("CNPJ com dígitos verificadores errados"), TiposAchado::texto(TiposAchado::CnpjDigitos));
        break;
    case D::Repetido:
        nota(QStringLiteral("um só dígito repetido: não é um CPF nem um CNPJ"),
             TiposAchado::texto(TiposAchado::DocumentoUmDigito));
        return;
    case D::Forma:
        nota(QStringLiteral("não é um CPF (11 dígitos) nem um CNPJ (14 caracteres)"),
             TiposAchado::texto(TiposAchado::DocumentoForma));
        return;
    case D::Cpf:
    case D::Cnpj:
        break;
    }
    // The same number on two rows of the group: each row is named, the first once.
    const QString numero = DocumentosFiscais::semMascara(valor);
    // A CPF with wrong check digits is still called a CPF in the repeat note.
    const QString nome = d == D::Cpf || d == D::CpfDigitos ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    repetido(coluna, valor, numero, nome, TiposAchado::texto(TiposAchado::DocumentoRepetido).arg(m_linhas), controle, notas);
}

void ConferenciaCadastro::repetido(const QString& coluna, const QString& valor, const QString& numero, const QString& nome,
                                   const QString& tipo, const QString& controle, std::vector<Nota>& notas)
{
    // Numbers are compared by the hash of their unmasked digits, so masked and unmasked writings
    // of one number match.
    const quint64 chave = hash(numero);
    const auto it = m_vistos.find(chave);
    if (it == m_vistos.end()) {
        // The first row to hold a number gets no note; only its key is remembered.
        m_vistos.emplace(chave, guardaControle(controle));
        return;
    }
    const QString primeiro = controleGuardado(it->second);
    // With three rows holding one number, the second row adds two notes (one about the first row,
    // flagged outraLinha, which names the second row), and the third row adds only its own note.
    if (!(it->second & kNomeado)) {
        it->second |= kNomeado;
        notas.push_back({coluna, numero,
                         QStringLiteral("%1 %2 repetido: também no CONTROLE %3").arg(nome, numero, ProgressWalk::chaveLegivel(controle)),
                         tipo, true, primeiro});
    }
    notas.push_back({coluna, valor,
                     QStringLiteral("%1 %2 repetido: é o mesmo do CONTROLE %3").arg(nome, numero, ProgressWalk::chaveLegivel(primeiro)),
                     tipo, false, QString()});
}

void ConferenciaCadastro::estado(const QString& valor, std::vector<Nota>& notas) const
{
    // A state's name written out: the run stores its two letters, and says so here.
    const QString sigla = Estados::porExtenso(valor);
    // A written-out state name returns here, so it is not also reported as an invalid code.
    if (!sigla.isEmpty()) {
        notas.push_back({QStringLiteral("ESTADO"), valor,
                         QStringLiteral("nome de estado por extenso: será gravado como a sigla '%1'").arg(sigla),
                         TiposAchado::texto(TiposAchado::EstadoPorExtenso), false, QString()});
        return;
    }
    // Upper-cased after trimming to compare with the state codes; a blank state gives no note.
    const QString uf = TextRules::upperWin1252(aparado(valor));
    if (uf.isEmpty() || DocumentosFiscais::ufValida(uf))
        return;
    notas.push_back({QStringLiteral("ESTADO"), valor, QStringLiteral("'%1' não é a sigla de um dos 27 estados").arg(uf),
                     TiposAchado::texto(TiposAchado::EstadoInvalido), false, QString()});
}

void ConferenciaCadastro::cep(const QString& valor, std::vector<Nota>& notas) const
{
    // A blank or valid CEP gives no note.
    if (aparado(valor).isEmpty() || DocumentosFiscais::cepValido(valor))
        return;
    if (DocumentosFiscais::digitosCep(valor) == QLatin1String("00000000"))
        notas.push_back({QStringLiteral("CEP"), valor, QStringLiteral("CEP 00000000: não é o CEP de lugar nenhum"),
                         TiposAchado::texto(TiposAchado::CepZerado), false, QString()});
    else
        notas.push_back({QStringLiteral("CEP"), valor, QStringLiteral("CEP sem os seus 8 dígitos"),
                         TiposAchado::texto(TiposAchado::CepInvalido), false, QString()});
}

void ConferenciaCadastro::codigoBarras(const QString& valor, const QString& controle, std::vector<Nota>& notas)
{
    // A wrong check digit is noted, and the code still goes through the repeat check below.
    if (DocumentosFiscais::codigoBarras(valor) == DocumentosFiscais::CodigoBarras::Digito)
        notas.push_back({QStringLiteral("CODIGOBARRA"), valor,
                         QStringLiteral("código de barras (EAN/GTIN de %1 dígitos) com dígito verificador errado")
                             .arg(valor.trimmed().size()),
                         TiposAchado::texto(TiposAchado::CodigoBarras), false, QString()});
    // The same code on two products: a scanner finds one of them. Compared as the run stores
    // it; a code of no digit or of one repeated digit ("0", "SEM GTIN") is a placeholder.
    const QString codigo = TextRules::trim(TextRules::noBreakSpacesAtEndsAsBlanks(valor));
    // Blank codes, codes of one repeated digit and codes without any digit are treated as
    // placeholders and never compared.
    if (codigo.isEmpty() || DocumentosFiscais::repetido(codigo) ||
        std::none_of(codigo.begin(), codigo.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }))
        return;
    repetido(QStringLiteral("CODIGOBARRA"), valor, codigo, QStringLiteral("código de barras"),
             TiposAchado::texto(TiposAchado::CodigoBarrasRepetido), controle, notas);
}

quint64 ConferenciaCadastro::guardaControle(const QString& controle)
{
    // A key is kept as a number only if it has 1 to 18 digits and no leading zero. "0" qualifies,
    // but "007" does not, because QString::number would give it back as "7".
    bool numero = !controle.isEmpty() && controle.size() <= 18 && (controle.size() == 1 || controle[0] != QLatin1Char('0'));
    for (const QChar c : controle)
        numero = numero && c.unicode() >= '0' && c.unicode() <= '9';
    if (numero)
        return controle.toULongLong();
    m_outras.push_back(controle);
    // Any other key is stored by its position in m_outras, marked with the top bit.
    return kOutra | (m_outras.size() - 1);
}

QString ConferenciaCadastro::controleGuardado(quint64 guardado) const
{
    // The named flag is cleared first, so it never becomes part of the decoded key.
    guardado &= ~kNomeado;
    if (guardado & kOutra)
        return m_outras[static_cast<size_t>(guardado & ~kOutra)];
    return QString::number(guardado);
}
