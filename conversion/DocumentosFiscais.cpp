#include "conversion/DocumentosFiscais.h"
#include <array>

namespace {
bool digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool soDigitos(const QString& t)
{
    for (const QChar c : t)
        if (!digito(c))
            return false;
    return true;
}

// The mod-11 check digit of the first n characters, weights 2 to 9 from the right and again
// (CNPJ), or n + 1 down to 2 (CPF, which never gets past 11).
int digitoMod11(const QString& t, int n, bool ciclo)
{
    int soma = 0;
    for (int i = 0; i < n; ++i) {
        const int posicao = n - 1 - i;  // 0 for the last character
        const int peso = ciclo ? 2 + posicao % 8 : 2 + posicao;
        soma += (t[i].unicode() - 48) * peso;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}
}  // namespace

QString DocumentosFiscais::semMascara(const QString& valor)
{
    QString r;
    r.reserve(valor.size());
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        if (u <= 32 || u == 0xA0 || u == '.' || u == '-' || u == '/')
            continue;
        r.append(u >= 'a' && u <= 'z' ? QChar(static_cast<char16_t>(u - 32)) : c);
    }
    return r;
}

bool DocumentosFiscais::preenchido(const QString& valor)
{
    for (const QChar c : valor)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

bool DocumentosFiscais::repetido(const QString& numero)
{
    if (numero.isEmpty() || !digito(numero[0]))
        return false;
    for (const QChar c : numero)
        if (c != numero[0])
            return false;
    return true;
}

bool DocumentosFiscais::cpfValido(const QString& numero)
{
    if (numero.size() != 11 || !soDigitos(numero))
        return false;
    return digitoMod11(numero, 9, false) == numero[9].unicode() - 48 &&
           digitoMod11(numero, 10, false) == numero[10].unicode() - 48;
}

bool DocumentosFiscais::cnpjValido(const QString& numero)
{
    if (numero.size() != 14 || !digito(numero[12]) || !digito(numero[13]))
        return false;
    for (int i = 0; i < 12; ++i) {
        const char16_t u = numero[i].unicode();
        if (!digito(numero[i]) && !(u >= 'A' && u <= 'Z'))
            return false;
    }
    return digitoMod11(numero, 12, true) == numero[12].unicode() - 48 &&
           digitoMod11(numero, 13, true) == numero[13].unicode() - 48;
}

DocumentosFiscais::Documento DocumentosFiscais::documento(const QString& valor)
{
    const QString n = semMascara(valor);
    if (n.isEmpty())
        return Documento::Vazio;
    if (n.startsWith(QLatin1String("ISEN")))
        return Documento::Isento;
    if (repetido(n) && (n.size() == 11 || n.size() == 14))
        return Documento::Repetido;
    if (n.size() == 11 && soDigitos(n))
        return cpfValido(n) ? Documento::Cpf : Documento::CpfDigitos;
    if (n.size() == 14) {
        if (cnpjValido(n))
            return Documento::Cnpj;
        // The shape of one: twelve of 0-9/A-Z, two digits.
        bool formaCnpj = digito(n[12]) && digito(n[13]);
        for (int i = 0; i < 12 && formaCnpj; ++i)
            formaCnpj = digito(n[i]) || (n[i].unicode() >= 'A' && n[i].unicode() <= 'Z');
        return formaCnpj ? Documento::CnpjDigitos : Documento::Forma;
    }
    return Documento::Forma;
}

namespace {
// The mod-10 check digit of a GTIN's digits, the check digit left out: weights 3 and 1 from the right.
int digitoGtin(QStringView digitos)
{
    int soma = 0;
    int peso = 3;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i, peso = 4 - peso)
        soma += (digitos[i].unicode() - '0') * peso;
    return (10 - soma % 10) % 10;
}

// A UPC-E (number system 0 or 1, six digits, check digit): its check digit is the one of the
// UPC-A it stands for, whose zeros the last of the six digits says where to put.
bool upcE(const QString& c)
{
    if (c[0] != QLatin1Char('0') && c[0] != QLatin1Char('1'))
        return false;
    const QString d = c.mid(1, 6);
    const char16_t ultimo = d[5].unicode();
    QString a = c.left(1);
    if (ultimo <= '2')
        a += d.left(2) + d[5] + QStringLiteral("0000") + d.mid(2, 3);
    else if (ultimo == '3')
        a += d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    else if (ultimo == '4')
        a += d.left(4) + QStringLiteral("00000") + d[4];
    else
        a += d.left(5) + QStringLiteral("0000") + d[5];
    return digitoGtin(a) == c[7].unicode() - '0';
}
}  // namespace

DocumentosFiscais::CodigoBarras DocumentosFiscais::codigoBarras(const QString& valor)
{
    const QString c = valor.trimmed();
    const int n = static_cast<int>(c.size());
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !soDigitos(c))
        return CodigoBarras::Outro;
    if (digitoGtin(QStringView(c).left(n - 1)) == c[n - 1].unicode() - '0')
        return CodigoBarras::Valido;
    // Eight digits are an EAN-8 or a UPC-E; the UPC-E's digit is of the number it abbreviates.
    return n == 8 && upcE(c) ? CodigoBarras::Valido : CodigoBarras::Digito;
}

bool DocumentosFiscais::ufValida(const QString& uf)
{
    static const std::array<const char*, 27> kUfs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                     "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                     "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    for (const char* u : kUfs)
        if (uf == QLatin1String(u))
            return true;
    return false;
}

QString DocumentosFiscais::digitosCep(const QString& valor)
{
    QString d;
    for (const QChar c : valor)
        if (digito(c))
            d.append(c);
    return d;
}

bool DocumentosFiscais::cepValido(const QString& valor)
{
    const QString d = digitosCep(valor);
    return d.size() == 8 && d != QLatin1String("00000000");
}
