#pragma once
#include "app/verificacao/Achado.h"
#include <QString>
#include <cstdio>
#include <map>
#include <vector>

// The check's findings as the terminal shows them: findings of one kind together, in the order
// the first of each was found, the first few of each with the count of the rest. Only those
// few are kept, so a check that finds a million rows holds no more than one that finds ten.
class AgrupamentoAchados {
public:
    static constexpr size_t kPrimeiros = 5;

    void acrescenta(const Achado& a);
    void imprime(std::FILE* out) const;
    bool temErro() const { return m_erro; }
    qint64 total() const { return m_total; }

private:
    struct Grupo {
        std::vector<Achado> primeiros;
        qint64 quantos = 0;
    };
    std::vector<Grupo> m_grupos;
    std::map<QString, size_t> m_indice;
    int m_largura = 10;
    bool m_erro = false;
    qint64 m_total = 0;
};
