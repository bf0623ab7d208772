/*
 * Adds a document id and a description to QUrl, both copied along with it, and gives callers one
 * test, and one upgrade of the scheme, for insisting on https.
 */
#include "url.h"

namespace {

const QString Secure = QStringLiteral("https");

} // namespace

Url::Url(const QUrl& url)
    : QUrl(url)
    , m_documentId(DbId::m_NullId)
{ }

Url::Url(const QString& url)
    : QUrl(url, QUrl::TolerantMode)
    , m_documentId(DbId::m_NullId)
{ }

Url::~Url() = default;

bool Url::isSecure() const
{
    return !isEmpty() && isValid() && scheme().toLower() == Secure;
}

bool Url::trySecure(bool& changed)
{
    changed = false;
    if (isEmpty() || !isValid())
        return false;
    if (scheme() != Secure) {
        // Only the scheme is replaced: an explicit port such as 80 stays in the URL.
        setScheme(Secure);
        changed = true;
    }
    return isSecure();
}

DbId Url::getDocumentId() const
{
    return m_documentId;
}

void Url::setDocumentId(DbId documentId)
{
    m_documentId = documentId;
}

QString Url::getDescription() const
{
    return m_description;
}

void Url::setDescription(const QString& description)
{
    m_description = description;
}

Url::operator std::string() const
{
    return toString().toUtf8().toStdString();
}
