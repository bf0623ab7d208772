#pragma once

// What the files of the document editor share: the window (documenteditorview.cpp), its saving
// (documenteditorview_saving.cpp), its commands (documenteditorview_commands.cpp) and its web-page
// URLs (documenteditorview_urls.cpp). Private to those files.

#include "documenteditorview.h"

#include "gui/replyreason.h"
#include "gui/window/requestledger.h"

#include "opcode.h"
#include "tag.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <string>

namespace documenteditor {

namespace op = common::opcode;
namespace tag = common::tag;

template <typename Request> bool serialize(const Request& request, std::string& payload)
{
    return request.SerializeToString(&payload);
}

// The HTML of a stored body, decoded with the character set it declares (UTF-8 by default).
inline QString decodeHtml(const std::string& body)
{
    const QByteArray bytes = QByteArray::fromStdString(body);
    QStringDecoder decoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

} // namespace documenteditor
