#pragma once

#include "documentkeyreader.h"
#include "keyvalidator.h"

// Whether a document key may be used now (KeyAccessValidator over a DocumentKeyReader): built
// from the key and the time-zone database, with the current clock unless one is given.
class DocumentKeyValidator : public KeyAccessValidator<DocumentKeyReader>
{
public:
    using KeyAccessValidator::KeyAccessValidator;
};
