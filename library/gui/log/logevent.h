#pragma once

#include "gui/log/cef.h"

#include <QObject>

#include <map>
#include <string>

// Base of every audit event: one Common Event Format record (version 0) made of the header fields
// and the extension pairs. The logged-on user's audit mask decides whether an event of its
// severity is recorded (auditEvent) and whether its detail keys are added (addEventDetails).
// logEvent writes the record to the ACE log, at the priority that the severity selects, and
// returns it. Extension values are stored escaped; keys are written in byte order. A record too
// long for the system log is written there with its longest values shortened (cef::fitRecord);
// the returned record is always whole.
class LogEvent : public QObject
{
    Q_OBJECT

public:
    explicit LogEvent(QObject* parent = nullptr);
    ~LogEvent() override;

    // Each adds the pair unless the key is already present: the first value given for a key wins.
    void addKeyValuePair(const std::string& key, int value);
    void addKeyValuePair(const std::string& key, unsigned int value);
    void addKeyValuePair(const std::string& key, const std::string& value);

    // True when the audit mask asks for records of this event's severity.
    bool auditEvent() const;
    // True when the audit mask asks for the detail keys of this event's severity.
    bool addEventDetails() const;

    // Adds the outcome key, writes the record to the log (shortened to fit, if need be) and
    // returns the whole record.
    std::string logEvent(cef::Outcome outcome);

    // The header fields, each followed by "|"; empty when a text field of the header is empty.
    std::string header() const;
    // The extension pairs in key order, separated by one blank.
    std::string extension() const;

    // Reads what the event is built from and adds its keys; false means nothing is to be written.
    virtual bool handleEvent();

protected:
    std::string m_cefVersion;
    std::string m_cefDeviceVendor;
    std::string m_cefDeviceProduct;
    std::string m_cefDeviceVersion;
    int m_cefDeviceEventClassId;
    std::string m_cefName;
    cef::Severity m_cefSeverity;
    std::map<std::string, std::string> m_cefExtension;
};
