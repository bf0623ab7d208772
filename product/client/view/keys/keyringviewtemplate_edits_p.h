#pragma once

// The member definitions of KeyringViewTemplate that edit a key's properties (active hours,
// session duration, expiration date, passcode) through their wizards and save what changed; the
// rest are in keyringviewtemplate_p.h, which includes this file at its end.

#include "keyringviewtemplate.h"

#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/pages/selectsessiondurationwizardpage.h"
#include "client/view/keys/wizards/setactivehourswizard.h"
#include "client/view/keys/wizards/setexpirationdatewizard.h"
#include "client/view/keys/wizards/setpasscodewizard.h"
#include "client/view/keys/wizards/setsessiondurationwizard.h"
#include "keypropertyvalues.h"
#include "keytreeitemdata.h"

#include "gui/utils.h"
#include "gui/window/actionjob.h"
#include "gui/window/modalrun.h"

#include <QDate>
#include <QTreeWidgetItem>
#include <QVariant>

#include <memory>
#include <optional>

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::storeAndSave(
    const std::shared_ptr<ActionJob>& job, QTreeWidgetItem* item, const Key& key, const Carry& carry)
{
    const QVariant before = item->data(0, EditedKeyRole);
    item->setData(0, EditedKeyRole, QVariant::fromValue(key));
    // A change the server did not save is not left in the item, where it would show nowhere and
    // go out again unasked with the next save of the key; the warning says the key is as it was.
    const int userId = userIdOf(key);
    saveKey(
        job, item, carry,
        [this, before, userId](bool saved) {
            if (!saved) {
                if (QTreeWidgetItem* row = itemOf(userId))
                    row->setData(0, EditedKeyRole, before);
            }
        },
        "KeyChangeNotSavedWarning");
}

template <typename Key, typename Tree>
template <typename MakeWizard, typename Write, typename Start>
void KeyringViewTemplate<Key, Tree>::editCurrentKey(
    MakeWizard makeWizard, Write write, Start start, const Carry& carry)
{
    // The wizard opens on the key as the store holds it after a write without a reply; the
    // change it makes is saved as one action with that read-back.
    runAction([this, makeWizard, write, start, carry](const std::shared_ptr<ActionJob>& job) {
        readBackFirst(job->step<bool>([this, job, makeWizard, write, start, carry](bool) {
            QTreeWidgetItem* item = currentKeyItem();
            if (!item)
                return;
            Key key = keyringtree::keyAt<Key>(item, EditedKeyRole);
            const int userId = userIdOf(key);
            auto wizard = makeWizard(key);
            start(wizard, key);
            const QPointer<QWidget> guard(this);
            if (modal::exec(wizard) != QDialog::Accepted || !guard)
                return;
            // The row may have gone while the wizard ran (a delete, here or learnt from the
            // server).
            item = itemOf(userId);
            if (!item)
                return;
            auto writer = KeyringViewTraits<Key>::writer(key);
            if (!write(wizard, writer))
                return;
            storeAndSave(job, item, key, carry);
        }));
    });
}

template <typename Key, typename Tree>
template <typename Wizard, typename Write, typename Start>
void KeyringViewTemplate<Key, Tree>::setProperty(Write write, Start start, const Carry& carry)
{
    editCurrentKey(
        [this](const Key& key) {
            return Wizard(m_objectName,
                utils::ShownText(typename KeyringViewTraits<Key>::Reader(key).userDisplayName()), this);
        },
        write, start, carry);
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::setActiveHours()
{
    using Traits = KeyringViewTraits<Key>;
    // The page opens on the hours the key has now, as its validator reads them; finished as it
    // opened, the wizard leaves the key's texts as they are, whatever form they are stored in.
    // The key's region is the clock of its whole calendar, its expiration day included: a key
    // that changes its region keeps the day it expires on, which then begins on the new clock.
    struct Hours
    {
        keypropertyvalues::PageHours opened;
        std::string openedRegion;
        std::optional<std::string> movedTo;
    };
    const auto hours = std::make_shared<Hours>();
    setProperty<SetActiveHoursWizard>(
        [hours](const SetActiveHoursWizard& wizard, auto& writer) {
            const keypropertyvalues::PageHours& opened = hours->opened;
            if (wizard.restrictedHours() == opened.restricted
                && (!opened.restricted
                    || (wizard.activeFrom() == opened.from && wizard.activeTo() == opened.to
                        && wizard.activeRegion() == opened.region)))
                return true;
            const keypropertyvalues::ActiveHours chosen = keypropertyvalues::activeHours(
                wizard.restrictedHours(), wizard.activeFrom(), wizard.activeTo(), wizard.activeRegion());
            // Restricted hours that form no window change nothing.
            if (wizard.restrictedHours() && !chosen.restricted)
                return false;
            writer.setActiveFrom(chosen.from);
            writer.setActiveTo(chosen.to);
            writer.setActiveRegion(chosen.region);
            if (chosen.region != hours->openedRegion)
                hours->movedTo = chosen.region;
            return true;
        },
        [hours](SetActiveHoursWizard& wizard, const Key& key) {
            const typename Traits::Reader reader(key);
            hours->opened
                = keypropertyvalues::pageHours(reader.activeFrom(), reader.activeTo(), reader.activeRegion());
            hours->openedRegion = reader.activeRegion();
            const keypropertyvalues::PageHours& opened = hours->opened;
            wizard.getSelectActiveHoursWizardPage()->setActiveHours(
                opened.restricted, opened.from, opened.to, opened.region);
            wizard.setExpirationDay(
                keypropertyvalues::expirationDay(reader.expirationDate(), hours->openedRegion),
                QString::fromStdString(hours->openedRegion));
        },
        [hours](const Key&, const Key& current, Key& changes) {
            const std::optional<std::string>& movedTo = hours->movedTo;
            // The day is the one the store holds now, read on the clock of the region it holds;
            // its first instant on the new clock goes out only when the store holds another.
            if (!movedTo)
                return;
            const typename Traits::Reader stored(current);
            const QDate day
                = keypropertyvalues::expirationDay(stored.expirationDate(), stored.activeRegion());
            const std::string moved = keypropertyvalues::expirationDate(day, *movedTo);
            if (!moved.empty() && moved != stored.expirationDate())
                Traits::writer(changes).setExpirationDate(moved);
        });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::setSessionDuration()
{
    setProperty<SetSessionDurationWizard>(
        [](const SetSessionDurationWizard& wizard, auto& writer) {
            writer.setSessionDuration(keypropertyvalues::sessionDurationSeconds(wizard.restrictedDuration(),
                static_cast<unsigned int>(qMax(0, wizard.durationSpinBox())),
                static_cast<unsigned int>(wizard.durationComboBox())));
            return true;
        },
        [](SetSessionDurationWizard& wizard, const Key& key) {
            wizard.getSelectSessionDurationWizardPage()->setSessionDuration(
                typename KeyringViewTraits<Key>::Reader(key).sessionDuration());
        });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::setExpirationDate()
{
    // The wizard opens on the day the key expires now, on the key's clock (its region's, or the
    // machine's without one); the chosen day is sent as the instant it begins on that clock, even
    // when the listing shows that instant already, for the store may hold another by now.
    const auto region = std::make_shared<std::string>();
    editCurrentKey(
        [this, region](const Key& key) {
            const typename KeyringViewTraits<Key>::Reader reader(key);
            *region = reader.activeRegion();
            return SetExpirationDateWizard(m_objectName, utils::ShownText(reader.userDisplayName()), this,
                keypropertyvalues::expirationDay(reader.expirationDate(), *region),
                QString::fromStdString(*region));
        },
        [region](const SetExpirationDateWizard& wizard, auto& writer) {
            const std::string date = keypropertyvalues::expirationDate(wizard.expirationDate(), *region);
            if (date.empty())
                return false;
            writer.setExpirationDate(date);
            return true;
        },
        KeepDefaults(),
        [](const Key& edited, const Key&, Key& changes) {
            KeyringViewTraits<Key>::writer(changes).setExpirationDate(
                typename KeyringViewTraits<Key>::Reader(edited).expirationDate());
        });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::setPasscode()
{
    setProperty<SetPasscodeWizard>([](const SetPasscodeWizard& wizard, auto& writer) {
        if (wizard.noPasscode())
            writer.setPassword(std::string());
        else if (wizard.passcodeIsValid())
            writer.setPassword(wizard.passcode());
        else
            return false;
        return true;
    });
}
