#pragma once

// The member definitions of KeyringManagerTemplate and the search for open keyrings, for the
// sources of the two keyring managers, which give the traits and instantiate the template.

#include "keyringmanagertemplate.h"

#include "database/lib/dbid.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/window/openwindows.h"

#include <QString>

namespace keyringmanager {

// Acts on every open keyring window of the object, found among the application's top-level
// windows by its class and its object id; true when there is one.
template <typename View> bool actOnKeyrings(int (View::*objectIdOf)() const, int objectId, int action)
{
    return openwindows::actOn<View>(
        [objectIdOf, objectId](const View& keyring) { return (keyring.*objectIdOf)() == objectId; },
        static_cast<openwindows::Act>(action));
}

} // namespace keyringmanager

template <typename Traits>
void KeyringManagerTemplate<Traits>::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    if (majorOpcode == Traits::DeleteOpcode)
        handleDeleteReply(request, reply);
    else if (majorOpcode == Traits::SelectOpcode && minorOpcode == Traits::KeyringTag)
        handleSelectKeyReply(request, reply);
}

template <typename Traits>
void KeyringManagerTemplate<Traits>::handleSelectKeyReply(
    const std::string& request, const std::string& reply)
{
    typename Traits::SelectRequest select;
    if (!select.ParseFromString(request))
        return;
    const DbId objectId(Traits::objectId(select));
    if (Traits::keyringExists(objectId, keyringmanager::RaiseKeyring))
        return;
    // A refused select says nothing of the keys given out: no keyring opens as if none were, and
    // the window that asked tells why.
    typename Traits::SelectReply keys;
    if (!replyreason::whyNotRead(0, 0, reply, keys).isEmpty())
        return;
    Traits::order(keys);
    auto* keyring
        = new typename Traits::View(objectId, utils::ShownText(Traits::objectName(select)), nullptr);
    // A holder has one key to the object: keys under a user id no server issues, or under one
    // already listed, are left out.
    for (const auto* key : recordids::Listable(Traits::keys(keys), Traits::holderId, Traits::Listing))
        emit(keyring->*Traits::keyAdded)(*key);
    connectView(keyring);
    keyring->show();
}

// Only a delete that the server carried out closes the keyring, whatever the tag; the echoed
// request names the object. A refusal is the business of the window that asked.
template <typename Traits>
void KeyringManagerTemplate<Traits>::handleDeleteReply(const std::string& request, const std::string& reply)
{
    typename Traits::DeleteRequest remove;
    typename Traits::DeleteReply removed;
    if (!remove.ParseFromString(request) || !removed.ParseFromString(reply)
        || !replyreason::carriedOut(removed))
        return;
    const DbId objectId(Traits::objectId(remove));
    if (!objectId.null())
        Traits::keyringExists(objectId, keyringmanager::CloseDeletedKeyring);
}
