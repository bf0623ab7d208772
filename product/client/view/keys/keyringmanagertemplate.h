#pragma once

#include "client/component/abstractviewmanager.h"

#include <memory>
#include <string>

namespace keyringmanager {

// What to do with the open keyrings of a document or folder.
enum KeyringAction {
    FindKeyring = 0,
    RaiseKeyring = 1,
    CloseKeyring = 2,
    CloseDeletedKeyring = 3, // close, the document or folder deleted
};

} // namespace keyringmanager

// What the document and the folder keyring managers do alike, written once: the continuation of
// the select of an object's keys opens the object's keyring filled with the keys listed, or
// raises the open one. The keyring closes itself when the client learns its object is gone.
// Traits, given by the concrete manager's source, names the keyring window, the reply's fields
// and the order in which the keys are added; the members are defined in
// keyringmanagertemplate_p.h.
template <typename Traits> class KeyringManagerTemplate : public AbstractViewManager
{
protected:
    using AbstractViewManager::AbstractViewManager;

    // Opens the object's keyring filled with the keys of the select's reply, attached to the bus,
    // or raises the open one. The keyring keeps the reply until its last key is in: a reply
    // shared with the answer is not copied, which for a long keyring would hold the window.
    template <typename Reply>
    static void openOrRaiseKeyring(
        const WindowBus* bus, int objectId, const std::string& objectName, std::shared_ptr<const Reply> keys);
};
