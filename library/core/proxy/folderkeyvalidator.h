#pragma once

#include "folderkeyreader.h"
#include "keyvalidator.h"

// Whether a folder key may be used now (KeyAccessValidator over a FolderKeyReader): built from
// the key and the time-zone database, with the current clock unless one is given.
class FolderKeyValidator : public KeyAccessValidator<FolderKeyReader>
{
public:
    using KeyAccessValidator::KeyAccessValidator;
};
