#pragma once
// One QApplication for a whole widget test program, on the offscreen platform unless the caller
// chose another one (the screenshot script runs the tests under Xvfb).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AmbienteQt : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "gui_test";
        static char* argv[] = {nome, nullptr};
        m_app = new QApplication(argc, argv);
        // The window remembers the source's settings: in a folder of the test's own, never
        // the user's.
        m_configuracao = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configuracao->path());
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
        delete m_configuracao;
        m_configuracao = nullptr;
    }

private:
    QApplication* m_app = nullptr;
    QTemporaryDir* m_configuracao = nullptr;
};

static ::testing::Environment* const g_ambienteQt =
    ::testing::AddGlobalTestEnvironment(new AmbienteQt);
