/*
 * Logs that a document key was created for a user, by document id and user id. handleEvent walks
 * down the parsed request from key to document and user, checking that each nested message is
 * present before reading it. The ids are added first; the names follow only when details are on,
 * so a missing name matters only then. Header values and the outcome count are set at
 * construction.
 */
#include "insertdocumentkeylogevent.h"

#include "gui/log/logevent_p.h"

#include "insertdocumentkeyrequest3.pb.h"

unsigned int InsertDocumentKeyLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertDocumentKeyLogEvent::m_FailureOutcomeCnt = 0;

InsertDocumentKeyLogEvent::InsertDocumentKeyLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 25;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertDocumentKeyLogEvent::~InsertDocumentKeyLogEvent() = default;

bool InsertDocumentKeyLogEvent::handleEvent()
{
    qelt::data::InsertDocumentKeyRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_document_key())
        return logevent::reject("Bad document key!");
    // key, and document and user below, all refer into request, so request has to stay alive and
    // unchanged while they are used.
    const qelt::data::DocumentKey& key = request.document_key();
    if (!key.has_document_key_document())
        return logevent::reject("Bad document key document!");
    if (!key.has_document_key_user())
        return logevent::reject("Bad document key user!");
    const qelt::data::Document& document = key.document_key_document();
    const qelt::data::User& user = key.document_key_user();
    if (!logevent::addIdPair(*this,
            {document.has_document_id(), document.document_id(), "Bad document id!", "Invalid document id!",
                "documentId"},
            {user.has_user_id(), user.user_id(), "Bad user id!", "Invalid user id!", "userId"}))
        return false;
    if (addEventDetails()) {
        if (!document.has_document_name())
            return logevent::reject("Bad document name!");
        // addKeyHolderNames takes the user alone and can fail, so its result is tested; the
        // document name is added last.
        if (!logevent::addKeyHolderNames(*this, user))
            return false;
        logevent::addName(*this, "documentName", document.document_name());
    }
    return true;
}

unsigned int InsertDocumentKeyLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertDocumentKeyLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
