#pragma once

#include "documentkeyreader.h"
#include "keyvalidator.h"

namespace qelt::data {
class DocumentKey;
}

// Whether a document key may be used now: the date and time conditions of KeyValidator, plus
// ViewDenied when the key lacks the view permission. All work happens in the constructor; pass
// the database of TimeZoneDatabase::getTimeZoneDatabase().
class DocumentKeyValidator : public KeyValidator<DocumentKeyReader>
{
public:
    DocumentKeyValidator(const qelt::data::DocumentKey& key, const boost::local_time::tz_database& database,
                         const KeyClock& clock = KeyClock::current());
};
