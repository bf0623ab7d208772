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

} // namespace documenteditor
