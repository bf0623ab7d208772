#pragma once

// What the files of the document editor share: the window (documenteditorview.cpp), its saving
// (documenteditorview_saving.cpp), its commands (documenteditorview_commands.cpp) and its web-page
// URLs (documenteditorview_urls.cpp). Private to those files.

#include "documenteditorview.h"

#include "gui/replyreason.h"
#include "gui/window/requestledger.h"

#include "document3.pb.h"
#include "opcode.h"
#include "tag.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>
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

// One save of the document's text. The save is one action, whatever asked for it: the read-back of
// a save whose outcome is unknown, the holder's read of what his save replaces, the write, the
// read of what the store holds after it, and the telling of a revision of another session's that
// the text was saved over. A close that waits for the save waits for all of it.
struct DocumentEditorView::Save
{
    int tag = 0;
    // The text the write carries, once it has left.
    std::string body;
    // The store took the text.
    bool stored = false;
    // A later Save asked while this one still learnt what it replaced: it goes once this one
    // ended.
    std::optional<int> again;
    // The newest revision of another session's that the text was saved over, told at the end.
    std::optional<qelt::data::Document> other;
};

