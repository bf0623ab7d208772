/*
 * Packs a document or folder into mime data and reads it back. Packing copies two ids and the name
 * into a fresh message and serializes that; reading checks format, size, parse and id in turn and
 * gives nothing at the first check that fails. A drop needs the reader and the list lookup
 * together: the data says which item was dragged, and the source list supplies its full record.
 */
#include "itemmimedata_p.h"

#include "mainpanelistwidget.h"

#include "database/lib/dbid.h"
#include "gui/itemdata.h"

#include <QListWidget>
#include <QMimeData>

#include <string>

namespace {

QMimeData* mimeData(const char* type, const google::protobuf::Message& record)
{
    auto* data = new QMimeData;
    std::string bytes;
    // If the record cannot be serialized, the caller still gets an object, but one without the
    // format, which parsed() then refuses at hasFormat.
    if (record.SerializeToString(&bytes))
        data->setData(QLatin1String(type), QByteArray::fromStdString(bytes));
    return data;
}

template <typename Record> std::optional<Record> parsed(const QMimeData* data, const char* type)
{
    if (!data || !data->hasFormat(QLatin1String(type)))
        return std::nullopt;
    const QByteArray bytes = data->data(QLatin1String(type));
    Record record;
    // The size is checked before the parse: 4096 bytes still go to the parser, 4097 do not. The
    // limit also keeps the cast to int in range.
    if (bytes.isEmpty() || bytes.size() > itemmimedata::MaximumSize
        || !record.ParseFromArray(bytes.constData(), static_cast<int>(bytes.size())))
        return std::nullopt;
    return record;
}

template <typename Record, typename SameId>
std::optional<Record> listedRecord(const QListWidget* list, int itemType, int role, SameId sameId)
{
    if (!list)
        return std::nullopt;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        // The type is compared first because the role belongs to one kind of row. The first row
        // whose id matches wins.
        if (item->type() != itemType)
            continue;
        const Record record = item->data(role).value<Record>();
        if (sameId(record))
            return record;
    }
    return std::nullopt;
}

} // namespace

namespace itemmimedata {

QMimeData* fromDocument(const qelt::data::Document& document)
{
    qelt::data::Document named;
    named.set_document_id(document.document_id());
    named.set_document_folder_id(document.document_folder_id());
    named.set_document_name(document.document_name());
    return mimeData(MainPaneListWidget::DocumentMimeType, named);
}

QMimeData* fromFolder(const qelt::data::Folder& folder)
{
    qelt::data::Folder named;
    named.set_folder_id(folder.folder_id());
    named.set_folder_parent_id(folder.folder_parent_id());
    named.set_folder_name(folder.folder_name());
    return mimeData(MainPaneListWidget::FolderMimeType, named);
}

std::optional<qelt::data::Document> document(const QMimeData* data)
{
    std::optional<qelt::data::Document> document
        = parsed<qelt::data::Document>(data, MainPaneListWidget::DocumentMimeType);
    // A message without an id can still parse, so the id is tested separately from the parse.
    if (document && (!document->has_document_id() || DbId(document->document_id()).null()))
        return std::nullopt;
    return document;
}

std::optional<qelt::data::Folder> folder(const QMimeData* data)
{
    std::optional<qelt::data::Folder> folder
        = parsed<qelt::data::Folder>(data, MainPaneListWidget::FolderMimeType);
    if (folder && (!folder->has_folder_id() || DbId(folder->folder_id()).null()))
        return std::nullopt;
    return folder;
}

std::optional<qelt::data::Document> listed(const QListWidget* list, const qelt::data::Document& document)
{
    return listedRecord<qelt::data::Document>(list, DocumentItemType, DocumentRole,
        [&](const qelt::data::Document& record) { return record.document_id() == document.document_id(); });
}

std::optional<qelt::data::Folder> listed(const QListWidget* list, const qelt::data::Folder& folder)
{
    return listedRecord<qelt::data::Folder>(list, FolderItemType, FolderRole,
        [&](const qelt::data::Folder& record) { return record.folder_id() == folder.folder_id(); });
}

} // namespace itemmimedata
