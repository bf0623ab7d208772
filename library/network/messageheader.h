/*
 * Holds a message's header values as plain integers. The constructor starts a header at protocol
 * 1.0 with opcodes 2 and 2 and error codes 1 and 1, and stamps it with the current UTC time; the
 * setters then replace single values and check no range. The fields are protected, so a derived
 * class can also fill them directly, the time included.
 */
#pragma once

// The 80-byte header of a wire message: twenty 32-bit integers, written little-endian. This part
// holds the fifteen that are not section lengths, plus the user id, which never travels.
class MessageHeader
{
public:
    static constexpr int m_HeaderLength = 80;

    MessageHeader();
    virtual ~MessageHeader();

    int getByteOrder() const { return m_byteOrder; }
    int getSessionId() const { return m_sessionId; }
    int getMessageId() const { return m_messageId; }
    int getMajorProtocol() const { return m_majorProtocol; }
    int getMinorProtocol() const { return m_minorProtocol; }
    int getMajorOpcode() const { return m_majorOpcode; }
    int getMinorOpcode() const { return m_minorOpcode; }
    int getMajorErcode() const { return m_majorErcode; }
    int getMinorErcode() const { return m_minorErcode; }
    int getYear() const { return m_year; }
    int getMonth() const { return m_month; }
    int getDay() const { return m_day; }
    int getHour() const { return m_hour; }
    int getMinute() const { return m_minute; }
    int getSecond() const { return m_second; }
    int getUserId() const { return m_userId; }

    void setByteOrder(int value) { m_byteOrder = value; }
    void setSessionId(int value) { m_sessionId = value; }
    void setMessageId(int value) { m_messageId = value; }
    void setMajorProtocol(int value) { m_majorProtocol = value; }
    void setMinorProtocol(int value) { m_minorProtocol = value; }
    void setMajorOpcode(int value) { m_majorOpcode = value; }
    void setMinorOpcode(int value) { m_minorOpcode = value; }
    void setMajorErcode(int value) { m_majorErcode = value; }
    void setMinorErcode(int value) { m_minorErcode = value; }
    void setUserId(int value) { m_userId = value; }

protected:
    int m_byteOrder;
    int m_messageId;
    int m_majorProtocol;
    int m_minorProtocol;
    int m_majorOpcode;
    int m_minorOpcode;
    int m_majorErcode;
    int m_minorErcode;
    // These six have getters but no setters, so a caller cannot change the stamp. The constructor
    // stores the full year, months from 1 to 12, and seconds of at most 59: a leap second's 60 is
    // kept as 59.
    int m_year;
    int m_month;
    int m_day;
    int m_hour;
    int m_minute;
    int m_second;
    int m_sessionId;
    int m_userId;
};
