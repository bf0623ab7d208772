#pragma once

#include "selectkeypermissionswizardpage.h"

// The document-key wizard's page of the permissions a new key grants: eight check boxes, each
// a field named after its permission. A key bound to a previous revision cannot grant Update.
class SelectDocumentKeyPermissionsWizardPage : public SelectKeyPermissionsWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectDocumentKeyPermissionsWizardPage)

public:
    explicit SelectDocumentKeyPermissionsWizardPage(QWidget* parent);
    ~SelectDocumentKeyPermissionsWizardPage() override;

    // Unchecks and disables Update when the key is bound to a previous revision.
    void initializePage() override;
    // Unchecks and enables Update again; the other boxes keep their states.
    void cleanupPage() override;

private:
    QCheckBox* m_updateCheckBox;
};
