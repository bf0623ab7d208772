#include "core/proxy/folderkeyopener.h"

#include "core/proxy/folderkeyvalidator.h"
#include "core/proxy/keyopener_p.h"

#include "core/lib/registry.h"
#include "gui/window/abstractmainwindow.h"

#include "folderkey3.pb.h"
#include "openfolderkeyrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"

#include <QPointer>

namespace {

// The tags under which the document browsers and their manager recognise the requests.
constexpr common::Opcode SelectFolderKeyTag = -6;
constexpr common::Opcode OpenFolderKeyTag = -36;

} // namespace

FolderKeyOpener::FolderKeyOpener(const qelt::data::FolderKey& key)
    : m_reader(key)
{ }

FolderKeyOpener::~FolderKeyOpener() = default;

bool FolderKeyOpener::openInBrowser(AbstractMainWindow* browser) const
{
    if (!browser)
        return false;
    const QPointer<AbstractMainWindow> guard(browser);
    if (!folderkeyopener::CheckFolderKey(m_reader, browser) || !guard)
        return false;

    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_user_id(Registry::instance()->getUser().user_id());
    request.set_folder_parent_id(m_reader.folderId());
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    emit browser->deliverRequest(common::opcode::SelectFolderKey, SelectFolderKeyTag, payload);
    return true;
}

bool FolderKeyOpener::openInNewBrowser(AbstractMainWindow* list) const
{
    if (!list)
        return false;
    const QPointer<AbstractMainWindow> guard(list);
    if (!folderkeyopener::CheckFolderKey(m_reader, list) || !guard)
        return false;

    qelt::data::OpenFolderKeyRequest request;
    request.add_folder_key()->CopyFrom(static_cast<const qelt::data::FolderKey&>(m_reader));
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    emit list->deliverRequest(common::opcode::OpenDocumentBrowser, OpenFolderKeyTag, payload);
    return true;
}

bool folderkeyopener::CheckFolderKey(const FolderKeyReader& reader, QWidget* window)
{
    return keyopener::CheckKey<FolderKeyValidator, qelt::data::FolderKey>(reader, window);
}
