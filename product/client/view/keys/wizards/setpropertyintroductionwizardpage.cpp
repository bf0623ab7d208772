/*
 * Builds the whole opening page in its constructor, from the traits and the two names; nothing is
 * updated later, so a change of name would need a new page.
 */
#include "setpropertyintroductionwizardpage.h"

#include "readonlytext_p.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QCoreApplication>
#include <QPixmap>

SetPropertyIntroductionWizardPage::SetPropertyIntroductionWizardPage(const SetPropertyWizardTraits& traits,
    const QString& objectName, const QString& userName, QWidget* parent)
    : QWizardPage(parent)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_textEdit(keywizards::addReadOnlyText(this, Linguist::tr("IntroductionName")))
{
    // translate() with the traits' context instead of tr(), which would look the keys up under
    // this base class and not find the entries of the concrete page.
    setTitle(QCoreApplication::translate(traits.introductionContext, traits.introductionTitle));
    setSubTitle(QCoreApplication::translate(traits.introductionContext, traits.introductionSubTitle));
    setPixmap(
        QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/") + QLatin1String(traits.icon)));
    // The sentence is markup; the names go into it escaped, so that they show as typed.
    const QString object = m_objectName.toHtmlEscaped();
    const QString holder = m_userName.toHtmlEscaped();
    const QString text = QCoreApplication::translate(traits.introductionContext, traits.introductionText);
    // Both names go in through one arg() call, so a name that itself contains "%2" is not filled
    // in a second time. With the flag false, %1 becomes the holder and %2 the object.
    m_textEdit->setHtml(
        traits.introductionNamesObjectFirst ? text.arg(object, holder) : text.arg(holder, object));
}

SetPropertyIntroductionWizardPage::~SetPropertyIntroductionWizardPage() = default;
