/*
 * Binds the folder key writer to a borrowed key and passes whole-key assignment to assign.
 */
#include "folderkeywriter.h"

#include "folderkeyreader.h"

FolderKeyWriter::FolderKeyWriter(qelt::data::FolderKey& key)
    : KeyWriter(key)
{ }

FolderKeyWriter::~FolderKeyWriter() = default;

FolderKeyWriter& FolderKeyWriter::operator=(const FolderKeyReader& reader)
{
    assign(reader);
    return *this;
}
