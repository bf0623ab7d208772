#pragma once

// The member definitions of KeyringManagerTemplate and the search for open keyrings, for the
// sources of the two keyring managers, which give the traits and instantiate the template.

#include "keyringmanagertemplate.h"

#include "gui/recordids.h"
#include "gui/utils.h"
#include "gui/window/openwindows.h"

#include <QString>

#include <memory>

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
template <typename Reply>
void KeyringManagerTemplate<Traits>::openOrRaiseKeyring(
    const WindowBus* bus, int objectId, const std::string& objectName, std::shared_ptr<const Reply> keys)
{
    if (!keys || Traits::keyringExists(objectId, keyringmanager::RaiseKeyring))
        return;
    // A holder has one key to the object: keys under a user id no server issues, or under one
    // already listed, are left out. The keys are put in order, not the reply, which the answer
    // shares.
    auto listed = recordids::Listable(Traits::keys(*keys), Traits::holderId, Traits::Listing);
    Traits::order(listed);
    auto* keyring = new typename Traits::View(objectId, utils::ShownText(objectName), nullptr);
    // The first slice of keys goes in before the keyring shows, the rest a slice a turn once it
    // does.
    keyring->listKeys(std::move(keys), std::move(listed));
    if (const auto* manager = of<KeyringManagerTemplate<Traits>>(bus))
        manager->connectView(keyring);
    keyring->show();
}
