#include "documentkeyspanetreewidget.h"

#include "heldkeytree_p.h"

#include "core/proxy/documentkeyreader.h"
#include "database/lib/dbtimestamp.h"

namespace {

// The fixed revision in local time; empty for either marker (the upper one: the key follows the
// current revision), for an unreadable text and for a time the local clock cannot show.
QString revisionText(const DocumentKeyReader& reader)
{
    if (reader.documentRevision().empty())
        return QString();
    const DbTimestamp timestamp(reader.documentRevision());
    if (!timestamp.isValid() || timestamp.isMinTimestamp() || timestamp.isMaxTimestamp())
        return QString();
    return QString::fromStdString(
        timestamp.toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
}

} // namespace

// The Active box and the Days and Months groups stand in column 3, after Document and Revision.
DocumentKeysPaneTreeWidget::DocumentKeysPaneTreeWidget(QWidget* parent)
    : HeldKeysPaneTreeWidget(parent,
        {"Owner", "Document", "Revision", "Active", "Hours", "Region", "Duration", "Expiration"}, 3,
        keytreeitems::documentKinds())
{ }

DocumentKeysPaneTreeWidget::~DocumentKeysPaneTreeWidget() = default;

void DocumentKeysPaneTreeWidget::addDocumentKey(const qelt::data::DocumentKey& documentKey)
{
    const DocumentKeyReader reader(documentKey);
    addKey<DocumentKeyReader>(documentKey, reader.documentName(), {revisionText(reader)});
}
