#pragma once

#include "folderkeyreader.h"
#include "keyvalidator.h"

namespace qelt::data {
class FolderKey;
}

// Whether a folder key may be used now: the date and time conditions of KeyValidator, plus
// ViewDenied when the key lacks the view permission. All work happens in the constructor; pass
// the database of TimeZoneDatabase::getTimeZoneDatabase().
class FolderKeyValidator : public KeyValidator<FolderKeyReader>
{
public:
    FolderKeyValidator(const qelt::data::FolderKey& key, const boost::local_time::tz_database& database,
                       const KeyClock& clock = KeyClock::current());
};
