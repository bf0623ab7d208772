/*
 * Compares folder keys through the reader's sameKey and defines the folder key proxy's destructor.
 */
#include "folderkeyreader.h"

FolderKeyProxy::~FolderKeyProxy() = default;

bool operator==(const FolderKeyReader& lhs, const FolderKeyReader& rhs)
{
    return lhs.sameKey(rhs);
}

bool operator!=(const FolderKeyReader& lhs, const FolderKeyReader& rhs)
{
    return !(lhs == rhs);
}
