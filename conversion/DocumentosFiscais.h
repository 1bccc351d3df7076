#pragma once
#include <QString>

// Whether a value the legacy system holds is the number it stands for: CPF and CNPJ by their
// check digits, bar codes (EAN-8, UPC-E, GTIN-12, EAN-13, GTIN-14) by theirs, the 27 states by their
// letters, a CEP by its eight digits. Pure text functions: a value that fails is something to
// tell the operator, never a reason to stop a run (the run stores what the source holds).
class DocumentosFiscais {
public:
    enum class Documento {
        Vazio,           // nothing but mask and blanks
        Isento,          // the exemption word ("ISENTO", "ISENTA", ...) stands for no number
        Cpf,             // eleven digits whose check digits hold
        Cnpj,            // fourteen characters whose check digits hold (digits or the alphanumeric form)
        CpfDigitos,      // eleven digits, wrong check digits
        CnpjDigitos,     // fourteen characters of a CNPJ's shape, wrong check digits
        Repetido,        // one digit repeated (00000000000, 11111111111111): a placeholder, no number
        Forma,           // neither shape: another length, or letters where a CNPJ has none
    };
    // The number without its mask: letters upper-cased, and blanks (the no-break space too),
    // ".", "-" and "/" left out.
    static QString semMascara(const QString& valor);
    // Whether a document field holds anything at all: a letter or a digit. Mask punctuation,
    // blanks and no-break spaces alone are what an input field leaves behind, no number.
    static bool preenchido(const QString& valor);
    static Documento documento(const QString& valor);  // masked or not
    // Eleven digits (unmasked) whose two check digits hold.
    static bool cpfValido(const QString& numero);
    // Fourteen characters (unmasked): twelve of 0-9 and A-Z, then two check digits. Each
    // character weighs its code minus 48 (so a digit weighs itself), in the mod-11 scheme of the
    // CNPJ of digits, which is the same rule for them.
    static bool cnpjValido(const QString& numero);
    // One digit and nothing else.
    static bool repetido(const QString& numero);

    enum class CodigoBarras {
        Outro,      // no GTIN's shape (not 8, 12, 13 or 14 digits): a code of the store's own
        Valido,     // its check digit holds (an 8-digit code as EAN-8 or as UPC-E)
        Digito,     // a GTIN's shape with a wrong check digit
    };
    static CodigoBarras codigoBarras(const QString& valor);  // trimmed first

    // One of the 27 states (AC ... TO), in capitals.
    static bool ufValida(const QString& uf);
    // The digits of a CEP, all else left out: what the run stores (before its cut to the column).
    static QString digitosCep(const QString& valor);
    // Eight digits once everything else (the mask, "CEP", blanks) is left out, as the run keeps
    // them, and not 00000000, which no place has.
    static bool cepValido(const QString& valor);
};
