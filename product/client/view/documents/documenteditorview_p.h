#pragma once

// What the two files of the document editor share: the window (documenteditorview.cpp) and its
// web-page URLs (documenteditorview_urls.cpp). Private to those files.

#include "documenteditorview.h"

#include "gui/replyreason.h"
#include "gui/window/requestledger.h"

#include <string>

namespace documenteditor {

template <typename Request> bool serialize(const Request& request, std::string& payload)
{
    return request.SerializeToString(&payload);
}

// Why an update or delete reply says that the server did not do it, by the rule every window
// shares; empty when it did.
template <typename Reply>
QString whyNotPerformed(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply,
    replyreason::Action action = replyreason::Action::Write)
{
    Reply parsed;
    return replyreason::whyNotDone(majorErcode, minorErcode, reply, parsed, action);
}

// Whether an update or delete reply says that the server did it.
template <typename Reply>
bool performed(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    return whyNotPerformed<Reply>(majorErcode, minorErcode, reply).isEmpty();
}

} // namespace documenteditor
