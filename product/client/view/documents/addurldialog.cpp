/*
 * Collects a URL and its description through a shared form, and checks the URL again after each
 * edit by the user to switch OK on or off.
 */
#include "addurldialog.h"

#include "url.h"

#include <QLineEdit>
#include <QPushButton>

AddUrlDialog::AddUrlDialog(QWidget* parent)
    : QDialog(parent)
    , m_form(this,
          {tr("AddUrlDialogWindowTitle"), QStringLiteral(":icons/32x32/compass.png"), tr("Url:"),
              tr("UrlDescription:"), QStringLiteral("urlLineEdit")})
{
    m_form.firstLineEdit->setText(QStringLiteral("https://"));
    m_form.firstLineEdit->setMaxLength(2000);
    m_form.secondLineEdit->setMaxLength(256);
    // The prefilled scheme never passes through urlEdited, so OK has to be turned off by hand.
    m_form.okButton->setEnabled(false);

    connect(m_form.firstLineEdit, &QLineEdit::textEdited, this, &AddUrlDialog::urlEdited);
}

AddUrlDialog::~AddUrlDialog() = default;

QString AddUrlDialog::getUrl() const
{
    return m_form.firstLineEdit->text();
}

QString AddUrlDialog::getUrlDescription() const
{
    return m_form.secondLineEdit->text();
}

void AddUrlDialog::urlEdited(const QString& text)
{
    m_form.okButton->setEnabled(Url(text).isSecure());
}
