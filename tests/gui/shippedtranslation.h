#pragma once

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace talvessa::test {

// Installs the translation that ships inside the program for the lifetime of the object, as
// the client installs it at start-up; the shared texts (date formats, home pages) come from it.
class ShippedTranslation
{
public:
    ShippedTranslation()
    {
        EXPECT_TRUE(m_translator.load(QStringLiteral(":build/client_en.qm")));
        EXPECT_TRUE(QCoreApplication::installTranslator(&m_translator));
    }
    ~ShippedTranslation() { QCoreApplication::removeTranslator(&m_translator); }
    ShippedTranslation(const ShippedTranslation&) = delete;
    ShippedTranslation& operator=(const ShippedTranslation&) = delete;

private:
    QTranslator m_translator;
};

} // namespace talvessa::test
