#pragma once

// The rows that the two create-key confirmation pages share: active status, months, days,
// hours, session duration, expiration date and the clock the key keeps, passcode and users.
// Each text comes from the page's own context through tr; the month and day names from the
// shared context.

#include "keypropertyvalues.h"

#include "gui/itemdata.h"
#include "gui/utils.h"

#include "user3.pb.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QListWidgetItem>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QWizard>

#include <functional>

namespace keysummary {

using Translate = std::function<QString(const char*)>;

inline QString listItem(const QString& text)
{
    return QStringLiteral("<li>%1</li>").arg(text);
}

inline QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

// Rows 3 to 10 of a summary, from the key's reader and the pages' fields.
template <typename Reader, typename Proxy>
QString rows(
    const Reader& reader, const QWizard& page, const QList<QListWidgetItem*>& users, const Translate& tr)
{
    QString html;
    html += reader.active(typename Proxy::Active(0)) ? tr("TranslationE") : tr("TranslationD");

    if (reader.activeDuringYear()) {
        static const char* const months[] = {"January", "February", "March", "April", "May", "June", "July",
            "August", "September", "October", "November", "December"};
        html += tr("TranslationG");
        for (int month = 1; month <= 12; ++month) {
            if (reader.active(typename Proxy::Active(month)))
                html += listItem(linguist(months[month - 1]));
        }
        html += QStringLiteral("</ul>");
    } else {
        html += tr("TranslationF");
    }

    if (reader.activeDuringWeek()) {
        struct Day
        {
            const char* name;
            int bit;
        };
        static const Day days[] = {{"Monday", 14}, {"Tuesday", 15}, {"Wednesday", 16}, {"Thursday", 17},
            {"Friday", 18}, {"Saturday", 19}, {"Sunday", 13}};
        html += tr("TranslationI");
        for (const Day& day : days) {
            if (reader.active(typename Proxy::Active(day.bit)))
                html += listItem(linguist(day.name));
        }
        html += QStringLiteral("</ul>");
    } else {
        html += tr("TranslationH");
    }

    // The key has an hours window only when its two ends differ; then the times are shown as
    // entered, with the zone they are read in. Restricted hours that form no window are said to
    // be wrong, in red, and the page keeps Finish disabled until they are mended.
    const QString from = page.field(QStringLiteral("fromTime")).toTime().toString(QStringLiteral("h:mm AP"));
    const QString to = page.field(QStringLiteral("toTime")).toTime().toString(QStringLiteral("h:mm AP"));
    if (!page.field(QStringLiteral("restrictedHours")).toBool()) {
        html += tr("TranslationJ");
    } else if (!reader.activeFrom().empty() && !reader.activeTo().empty()
        && reader.activeFrom() != reader.activeTo()) {
        html += tr("TranslationK")
                    .arg(from, to, QString::fromStdString(reader.activeRegion()).toHtmlEscaped());
    } else {
        html += tr("NoActiveHoursWindow").arg(from, to);
    }

    if (reader.sessionDuration() != 0) {
        html += tr("TranslationO")
                    .arg(QString::number(page.field(QStringLiteral("durationSpinBox")).toUInt()),
                        page.field(QStringLiteral("durationComboBox")).toUInt() != 0 ? linguist("hours")
                                                                                     : linguist("minutes"));
    } else {
        html += tr("TranslationN");
    }

    // A key with a region keeps its whole calendar on the region's clock, today included; the
    // summary says which clock that is. An expiration that cannot be stored is said to be
    // missing, in red, and the page keeps Finish disabled.
    const std::string region = reader.activeRegion();
    if (!reader.expirationDate().empty()) {
        const QDate day = page.field(QStringLiteral("expirationDateCalendar")).toDate();
        const qint64 days = keypropertyvalues::today(region).daysTo(day);
        const QString date = QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
        // A day kept when the key moved to a clock on which it has begun already.
        if (days < 0)
            html += tr("ExpirationDayPast").arg(date);
        else if (days == 0)
            html += tr("TranslationQ").arg(date);
        else if (days == 1)
            html += tr("TranslationR").arg(date);
        else
            html += tr("TranslationS").arg(date, QString::number(days));
    } else {
        html += tr("ExpirationDateNotFormed");
    }
    if (!region.empty())
        html += tr("KeyClock").arg(QString::fromStdString(region).toHtmlEscaped());

    html += reader.password().empty() ? tr("TranslationT") : tr("TranslationU");

    if (users.isEmpty()) {
        html += tr("TranslationV");
    } else {
        html += tr("TranslationW");
        for (const QListWidgetItem* item : users) {
            const qelt::data::User user = item->data(UserRecordRole).value<qelt::data::User>();
            // Names are text, whatever they contain.
            html += listItem(QStringLiteral("%1, %2 %3")
                                 .arg(utils::ShownText(user.user_last_name()).toHtmlEscaped(),
                                     utils::ShownText(user.user_first_name()).toHtmlEscaped(),
                                     utils::ShownText(user.user_middle_name()).toHtmlEscaped()));
        }
        html += QStringLiteral("</ul>");
    }
    return html;
}

} // namespace keysummary
