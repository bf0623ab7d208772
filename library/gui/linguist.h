#pragma once

#include <QObject>

// The translation context of texts that many windows share ("Save", "QDateTimeFormat",
// "IncorrectPasscode"): a window asks Linguist::tr for them instead of translating in its own
// context. Never needed as an object.
class Linguist : public QObject
{
    Q_OBJECT

public:
    Linguist() = default;
};
