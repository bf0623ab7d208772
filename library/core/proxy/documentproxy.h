#pragma once

// The root of the document's reader and writer; names the default fills of a new document.
class DocumentProxy
{
public:
    enum Initialization : int {
        InitializeNone = 0,
        InitializeGranted = 1,
        InitializeDenied = 2,
    };

    virtual ~DocumentProxy();
};
