#pragma once

#include "gui/log/requestlogevent.h"

#include <string>

// Records that a document was exported to a PDF file.
class ExportDocumentToPdfFileLogEvent : public RequestLogEvent
{
    Q_OBJECT

public:
    ExportDocumentToPdfFileLogEvent(
        int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~ExportDocumentToPdfFileLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started.
    static unsigned int getCnt();

private:
    static unsigned int m_Cnt;
};
