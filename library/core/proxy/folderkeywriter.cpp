#include "folderkeywriter.h"

#include "folderkeyreader.h"
#include "recordproxy_p.h"

#include "folderkey3.pb.h"

FolderKeyWriter::FolderKeyWriter(qelt::data::FolderKey& key)
    : m_key(&key)
{
}

FolderKeyWriter::~FolderKeyWriter() = default;

FolderKeyWriter& FolderKeyWriter::operator=(const FolderKeyReader& reader)
{
    m_key->CopyFrom(static_cast<const qelt::data::FolderKey&>(reader));
    return *this;
}

void FolderKeyWriter::setFolderId(int id)
{
    m_key->mutable_folder_key_folder()->set_folder_id(id);
}

void FolderKeyWriter::setFolderName(const std::string& name)
{
    m_key->mutable_folder_key_folder()->set_folder_name(name);
}

void FolderKeyWriter::setUserId(int id)
{
    m_key->mutable_folder_key_user()->set_user_id(id);
}

void FolderKeyWriter::setUserLastName(const std::string& name)
{
    m_key->mutable_folder_key_user()->set_user_last_name(name);
}

void FolderKeyWriter::setUserFirstName(const std::string& name)
{
    m_key->mutable_folder_key_user()->set_user_first_name(name);
}

void FolderKeyWriter::setUserMiddleName(const std::string& name)
{
    m_key->mutable_folder_key_user()->set_user_middle_name(name);
}

void FolderKeyWriter::setDescription(const std::string& description)
{
    m_key->set_folder_key_description(description);
}

void FolderKeyWriter::setProperties(int properties)
{
    m_key->set_folder_key_properties(properties);
}

void FolderKeyWriter::setProperty(FolderKeyProxy::Property i, bool value)
{
    m_key->set_folder_key_properties(recordproxy::WithBit(m_key->folder_key_properties(), i, value));
}

void FolderKeyWriter::setCreationDate(const std::string& date)
{
    m_key->set_folder_key_creation_date(date);
}

void FolderKeyWriter::setActive(FolderKeyProxy::Active i, bool value)
{
    // The index is checked before the descriptor is created.
    const int word = recordproxy::WithBit(m_key->folder_key_security_descriptor().active(), i, value);
    descriptor().set_active(word);
}

void FolderKeyWriter::setActive(bool value) { setActive(ActiveEnabled, value); }
void FolderKeyWriter::setActiveOnSunday(bool value) { setActive(ActiveSunday, value); }
void FolderKeyWriter::setActiveOnMonday(bool value) { setActive(ActiveMonday, value); }
void FolderKeyWriter::setActiveOnTuesday(bool value) { setActive(ActiveTuesday, value); }
void FolderKeyWriter::setActiveOnWednesday(bool value) { setActive(ActiveWednesday, value); }
void FolderKeyWriter::setActiveOnThursday(bool value) { setActive(ActiveThursday, value); }
void FolderKeyWriter::setActiveOnFriday(bool value) { setActive(ActiveFriday, value); }
void FolderKeyWriter::setActiveOnSaturday(bool value) { setActive(ActiveSaturday, value); }
void FolderKeyWriter::setActiveDuringJanuary(bool value) { setActive(ActiveJanuary, value); }
void FolderKeyWriter::setActiveDuringFebruary(bool value) { setActive(ActiveFebruary, value); }
void FolderKeyWriter::setActiveDuringMarch(bool value) { setActive(ActiveMarch, value); }
void FolderKeyWriter::setActiveDuringApril(bool value) { setActive(ActiveApril, value); }
void FolderKeyWriter::setActiveDuringMay(bool value) { setActive(ActiveMay, value); }
void FolderKeyWriter::setActiveDuringJune(bool value) { setActive(ActiveJune, value); }
void FolderKeyWriter::setActiveDuringJuly(bool value) { setActive(ActiveJuly, value); }
void FolderKeyWriter::setActiveDuringAugust(bool value) { setActive(ActiveAugust, value); }
void FolderKeyWriter::setActiveDuringSeptember(bool value) { setActive(ActiveSeptember, value); }
void FolderKeyWriter::setActiveDuringOctober(bool value) { setActive(ActiveOctober, value); }
void FolderKeyWriter::setActiveDuringNovember(bool value) { setActive(ActiveNovember, value); }
void FolderKeyWriter::setActiveDuringDecember(bool value) { setActive(ActiveDecember, value); }

void FolderKeyWriter::setActiveFrom(const std::string& time)
{
    descriptor().set_active_from(time);
}

void FolderKeyWriter::setActiveTo(const std::string& time)
{
    descriptor().set_active_to(time);
}

void FolderKeyWriter::setActiveRegion(const std::string& region)
{
    descriptor().set_active_region(region);
}

void FolderKeyWriter::setPassword(const std::string& verifier)
{
    descriptor().set_password(verifier);
}

void FolderKeyWriter::setPermission(FolderKeyProxy::Permission i, bool value)
{
    const int word = recordproxy::WithBit(m_key->folder_key_security_descriptor().permissions(), i, value);
    descriptor().set_permissions(word);
}

void FolderKeyWriter::setAudit(FolderKeyProxy::Audit i, bool value)
{
    const int word = recordproxy::WithBit(m_key->folder_key_security_descriptor().audits(), i, value);
    descriptor().set_audits(word);
}

void FolderKeyWriter::setSessionDuration(int seconds)
{
    descriptor().set_session_duration(seconds);
}

void FolderKeyWriter::setExpirationDate(const std::string& date)
{
    descriptor().set_expiration_date(date);
}

void FolderKeyWriter::setExpirationAction(FolderKeyProxy::ExpirationAction action)
{
    descriptor().set_expiration_action(action);
}

qelt::data::SecurityDescriptor& FolderKeyWriter::descriptor()
{
    return *m_key->mutable_folder_key_security_descriptor();
}
