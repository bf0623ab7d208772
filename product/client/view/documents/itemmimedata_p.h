#pragma once

// The clipboard and drag format of documents and folders, shared by the document browser and its
// panes. Private to the client's view library.
//
// What the window system carries for a document or a folder is one MIME type,
// "qelt/proto/Document" or "qelt/proto/Folder", holding the protocol-buffer encoding of the
// record's ids and name alone: never its text, description or security descriptor, which any
// other program could read there. A reader takes the rest from the server (a paste) or from the
// list the item was dragged out of (a drop), and refuses data that is too large, does not parse
// or names no id.

#include "document3.pb.h"
#include "folder3.pb.h"

#include <optional>

class QListWidget;
class QMimeData;

namespace itemmimedata {

// Data larger than this is not one of ours and is refused unread.
constexpr int MaximumSize = 4096;

// New mime data naming the record; the caller hands it to the clipboard or a drag.
QMimeData* fromDocument(const qelt::data::Document& document);
QMimeData* fromFolder(const qelt::data::Folder& folder);

// The ids and name that the data carries; nothing when it holds no such format, is larger than
// MaximumSize, does not parse or names no id.
std::optional<qelt::data::Document> document(const QMimeData* data);
std::optional<qelt::data::Folder> folder(const QMimeData* data);

// The whole record that the list's item of the same document or folder holds; nothing when the
// list shows no such item.
std::optional<qelt::data::Document> listed(const QListWidget* list, const qelt::data::Document& document);
std::optional<qelt::data::Folder> listed(const QListWidget* list, const qelt::data::Folder& folder);

} // namespace itemmimedata
