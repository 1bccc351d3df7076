/*
 * Turns a Firebird status vector into the facts it holds and one kind of failure. Each constructor
 * ends in the vector one, which walks the vector with le(), filling the codes, errno, named file,
 * on-disk structure numbers and bug argument, and only then calls classifica(), which reads all of
 * them together with the SQLSTATE the client derives from the same vector. erro() turns the result
 * into the AppError the target's classes raise.
 */
#include "db/FalhaDestino.h"
#include "db/EngineLockFolder.h"
#include "db/FbClient.h"
#include "db/MensagemServidor.h"
#include "db/Win1252.h"
#include <cerrno>
#include <cstring>
#include <ibase.h>

using namespace Firebird;

FalhaDestino::FalhaDestino(IStatus* status) : FalhaDestino(status->getErrors(), FbClient::message(status)) {}

FalhaDestino::FalhaDestino(const FbException& e) : FalhaDestino(e.getStatus()) {}

FalhaDestino::FalhaDestino(const intptr_t* vetor, const QString& texto) : m_texto(texto)
{
    le(vetor);
    // An SQLSTATE is five characters plus its terminator; zeroing it keeps the class test in
    // classifica() from reading garbage when no state is given.
    char estado[6] = {};
    fb_sqlstate(estado, reinterpret_cast<const ISC_STATUS*>(vetor));
    m_tipo = classifica(estado);
}

void FalhaDestino::le(const intptr_t* v)
{
    // Both counters restart at each new code, so textos == 1 below means the second string
    // argument of the current code.
    intptr_t atual = 0;  // the code the arguments read belong to
    int numeros = 0;
    int textos = 0;
    // A null vector reads nothing; the 200-slot cap ends the walk if no isc_arg_end is met.
    for (int i = 0; v && v[i] != isc_arg_end && i < 200;) {
        const intptr_t marca = v[i];
        switch (marca) {
        case isc_arg_gds:
            atual = v[i + 1];
            // Codes are kept in vector order, duplicates included; tem() only asks whether one is
            // present.
            m_codigos.push_back(atual);
            numeros = textos = 0;
            i += 2;
            break;
        case isc_arg_number:
            // A wrong-version file gives the structure found, then the one supported.
            if (atual == isc_wrong_ods || atual == isc_badodsver) {
                if (numeros == 0)
                    m_odsMaior = static_cast<int>(v[i + 1]);
                else if (numeros == 1)
                    m_odsMenor = static_cast<int>(v[i + 1]);
            }
            // Numbers past the second are counted but not kept.
            ++numeros;
            i += 2;
            break;
        case isc_arg_string:
        case isc_arg_interpreted: {
            const char* s = reinterpret_cast<const char*>(v[i + 1]);
            // An I/O error names the operation, then the file.
            if (s && (atual == isc_io_error) && textos == 1 && m_arquivo.isEmpty())
                m_arquivo = Win1252::decode(s, static_cast<int>(std::strlen(s)));
            if (s && atual == isc_wrong_ods && textos == 0 && m_arquivo.isEmpty())
                m_arquivo = Win1252::decode(s, static_cast<int>(std::strlen(s)));
            if (s && atual == isc_bug_check && textos == 0)
                m_argumentoBug = QString::fromLatin1(s);
            ++textos;
            i += 2;
            break;
        }
        // A counted string takes three slots (marker, length, pointer) and is counted without
        // being read.
        case isc_arg_cstring:
            ++textos;
            i += 3;
            break;
        case isc_arg_unix:
        case isc_arg_next_mach:
            // Only the first system error number is kept, the one nearest the refusal.
            if (m_errno == 0)
                m_errno = static_cast<int>(v[i + 1]);
            i += 2;
            break;
        case isc_arg_warning:
            // Warnings follow the errors: they say nothing of the refusal.
            return;
        // Any other marker is taken to carry a single argument.
        default:
            i += 2;
            break;
        }
    }
}

bool FalhaDestino::tem(intptr_t codigo) const
{
    for (intptr_t c : m_codigos)
        if (c == codigo)
            return true;
    return false;
}

TipoFalha FalhaDestino::classifica(const char* sqlstate) const
{
    // The checks run in priority order and the first match decides: a vector holding both
    // isc_login and an I/O error is a login failure.
    if (tem(isc_login))
        return TipoFalha::login;
    if (tem(isc_wrong_ods) || tem(isc_badodsver))
        return TipoFalha::odsAntigo;
    if (tem(isc_bad_db_format))
        return TipoFalha::naoEBanco;
    if (tem(isc_already_opened))
        return TipoFalha::emUso;
    if (tem(isc_lock_dir_access))
        return TipoFalha::pastaTravas;
    if (tem(isc_virmemexh))
        return TipoFalha::memoria;
    // The garbage collector's thread that cannot start is a consistency check whose argument
    // names it: it happens when threads run out.
    if (tem(isc_bug_check) && m_argumentoBug.startsWith(QLatin1String("cannot start")))
        return TipoFalha::memoria;
    if (m_errno != 0) {
        const QString travas = EngineLockFolder::path();
        // The slash keeps a sibling from matching: with the default folder, "/tmp/firebird/x" is
        // in it, "/tmp/firebird2/x" is not.
        const bool daTrava = !m_arquivo.isEmpty() && m_arquivo.startsWith(travas + QLatin1Char('/'));
        switch (m_errno) {
        case EMFILE: case ENFILE:
            return TipoFalha::arquivosAbertos;
        case EACCES: case EPERM: case EROFS:
            if (daTrava)
                return TipoFalha::pastaTravas;
            // Outside the lock folder, EROFS means read-only media, the other two a permission
            // refused on the file.
            return m_errno == EROFS ? TipoFalha::somenteLeitura : TipoFalha::semPermissao;
        case ENOENT: case ENOTDIR:
            return daTrava ? TipoFalha::pastaTravas : TipoFalha::naoExiste;
        case EISDIR:
            return TipoFalha::pasta;
        case ENOSPC: case EDQUOT:
            return TipoFalha::discoCheio;
        case ENOMEM:
            return TipoFalha::memoria;
        case EAGAIN:
            // A thread or process the system would not create; a file lock refused is told by
            // its own code (isc_already_opened) above.
            if (tem(isc_sys_request))
                return TipoFalha::memoria;
            // An EAGAIN without isc_sys_request falls through to the code checks below.
            break;
        default:
            break;
        }
    }
    if (tem(isc_read_only_database) || tem(isc_read_only_trans) || tem(isc_no_priv))
        return TipoFalha::somenteLeitura;
    if (tem(isc_att_shutdown) || tem(isc_shutdown) || tem(isc_shutinprog))
        return TipoFalha::conexaoEncerrada;
    if (tem(isc_network_error) || tem(isc_net_connect_err) || tem(isc_net_lookup_err) || tem(isc_net_read_err) ||
        tem(isc_net_write_err) || tem(isc_conn_lost) || tem(isc_lost_db_connection))
        return TipoFalha::rede;
    if (tem(isc_lock_conflict) || tem(isc_deadlock) || tem(isc_update_conflict) || tem(isc_lock_timeout))
        return TipoFalha::bloqueio;
    // Data exceptions (22) and integrity constraints (23): a row the database refused.
    if (sqlstate && sqlstate[0] == '2' && (sqlstate[1] == '2' || sqlstate[1] == '3'))
        return TipoFalha::dados;
    // Codes that mark a refused row even when the SQLSTATE carries neither class.
    if (tem(isc_unique_key_violation) || tem(isc_no_dup) || tem(isc_foreign_key) || tem(isc_not_valid) ||
        tem(isc_arith_except) || tem(isc_string_truncation) || tem(isc_convert_error) || tem(isc_malformed_string) ||
        tem(isc_transliteration_failed))
        return TipoFalha::dados;
    // No known code or system error: the kind stays unclassified, and the text alone tells the
    // cause.
    return TipoFalha::nenhum;
}

AppError FalhaDestino::erro(AppError::Fatos fatos) const
{
    return AppError(MensagemServidor::destino(*this), m_tipo, std::move(fatos));
}

AppError FalhaDestino::erro(const QString& textoAcrescido, AppError::Fatos fatos) const
{
    // The text is extended on a copy so this object keeps what the client formatted; the kind and
    // all other facts stay as read.
    FalhaDestino f = *this;
    f.m_texto += textoAcrescido;
    return f.erro(std::move(fatos));
}
