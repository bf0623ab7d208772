#pragma once

#include "database/lib/dbid.h"

#include <QString>
#include <QUrl>

#include <string>

// A web-page URL attached to a document, with the document's id and the URL's description.
// Only secure URLs take part: not empty, valid and with the scheme "https".
class Url : public QUrl
{
public:
    explicit Url(const QUrl& url);
    explicit Url(const QString& url);
    Url(const Url& other) = default;
    Url& operator=(const Url& other) = default;
    virtual ~Url();

    bool isSecure() const;
    // Replaces a scheme other than "https" by "https"; whether the result is secure.
    bool trySecure(bool& changed);

    DbId getDocumentId() const;
    void setDocumentId(DbId documentId);
    QString getDescription() const;
    void setDescription(const QString& description);

    // The text form in UTF-8.
    operator std::string() const;

private:
    DbId m_documentId;
    QString m_description;
};
