#pragma once

#include "client/component/abstractviewmanager.h"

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

// What the document and the folder keyring managers do alike, written once: a successful
// select-key reply with the keyring tag opens the object's keyring filled with the reply's keys,
// or raises the open one. The keyring closes itself when the client learns its object is gone.
// Traits, given by the concrete manager's source, names the keyring window, the requests, codes
// and fields, and the order in which the keys are added; the members are defined in
// keyringmanagertemplate_p.h.
template <typename Traits> class KeyringManagerTemplate : public AbstractViewManager
{
public:
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string()) override;

protected:
    using AbstractViewManager::AbstractViewManager;

private:
    void handleSelectKeyReply(const std::string& request, const std::string& reply);
};
