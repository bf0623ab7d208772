#pragma once

#include <QCoreApplication>
#include <QTranslator>

// Installs the client's English translation for the life of a test, so windows show the texts
// users read and date formats are the real ones. Needs the resources library linked in.
class EnglishTranslation
{
public:
    EnglishTranslation()
    {
        m_loaded = m_translator.load(QStringLiteral(":build/client_en.qm"));
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~EnglishTranslation()
    {
        if (m_loaded)
            QCoreApplication::removeTranslator(&m_translator);
    }
    EnglishTranslation(const EnglishTranslation&) = delete;
    EnglishTranslation& operator=(const EnglishTranslation&) = delete;

    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};
