#pragma once

#include "setpropertywizardtraits.h"

#include <QString>
#include <QWizard>

#include <string>

class QWizardPage;

// The base of the five wizards in which an owner changes one property of a key from a keyring
// window: an introduction, the property page and a confirmation, in a window whose title and
// icon its traits give. The concrete wizard creates its three pages, adds them with addPages()
// and hands the choice out through its own accessors, read after modal::exec() returned
// Accepted; the keyring window writes and saves the key.
class SetPropertyWizard : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPropertyWizard)

public:
    ~SetPropertyWizard() override;

protected:
    SetPropertyWizard(const SetPropertyWizardTraits& traits, const QString& objectName,
        const QString& userName, QWidget* parent);

    // Adds the pages in this order, so that their ids are 0, 1 and 2.
    void addPages(QWizardPage* introduction, QWizardPage* property, QWizardPage* confirmation);

    // The UTF-8 of a text field.
    std::string utf8Field(const char* name) const;

    const QString m_objectName;
    const QString m_userName;
};
