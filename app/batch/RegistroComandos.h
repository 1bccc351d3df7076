#pragma once
#include "db/TargetQuery.h"
#include <QFile>
#include <QString>

// Writes every statement sent to the target to a file, one record a statement:
// kind (E, O, C, or B for a statement prepared once and run with bound values), the text's
// length and bytes, the parameter count, and each parameter as "N" (NULL) or its length and
// bytes; a bound value's bytes start with its type (t text, i integer, d double written with
// 17 digits). bench/repete-comandos replays the file.
class RegistroComandos : public StatementRecorder {
public:
    explicit RegistroComandos(const QString& arquivo);  // raises AppError when it cannot write
    void sent(Kind kind, const QByteArray& sql, const QList<QByteArray>& params) override;

private:
    QFile m_arquivo;
};
