#pragma once

// The member definitions of KeyringManagerTemplate and the search for open keyrings, for the
// sources of the two keyring managers, which give the traits and instantiate the template.

#include "keyringmanagertemplate.h"

#include "database/lib/dbid.h"
#include "gui/recordids.h"
#include "gui/replyverdict.h"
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
    if (majorOpcode == Traits::SelectOpcode && minorOpcode == Traits::KeyringTag)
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
    // the window that asked tells why. The reply is judged as every reply is.
    const replyverdict::Judged judged = replyverdict::judge(Traits::SelectOpcode, 0, 0, reply);
    const auto* listed = dynamic_cast<const typename Traits::SelectReply*>(judged.reply.get());
    if (judged.verdict != replyverdict::Verdict::Done || !listed)
        return;
    typename Traits::SelectReply keys = *listed;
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
