// The stamp of every operation: "YYYY-MM-DD HH:MM:SS", written as Qt writes it
// with the pattern the rows have always used.
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "core/fecha_servidor.h"

using namespace teskpos;

namespace {

TEST(TextoFechaHora, EscribeLoQueEscribeElPatron)
{
    const QString patron = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime casos[] = {
        QDateTime(QDate(2026, 12, 13), QTime(21, 5, 9)),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2000, 2, 29), QTime(12, 0, 1)),
        QDateTime(QDate(1000, 10, 5), QTime(9, 9, 9)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2026, 6, 15), QTime(7, 30, 0), QTimeZone::utc()),
        // Beyond four digits, before the year 1000, and no moment at all: as Qt writes them.
        QDateTime(QDate(10000, 1, 2), QTime(3, 4, 5)),
        QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)),
        QDateTime(QDate(-44, 3, 15), QTime(3, 4, 5)),
        QDateTime(),
    };
    for (const QDateTime& m : casos)
        EXPECT_EQ(TextoFechaHora(m), m.toString(patron)) << m.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(TextoFechaHora(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(TextoFechaHora(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), QStringLiteral("2026-12-31 23:59:59"));
    EXPECT_EQ(TextoFechaHora(QDateTime(QDate(2000, 2, 29), QTime(0, 0, 0))), QStringLiteral("2000-02-29 00:00:00"));
    EXPECT_EQ(TextoFechaHora(QDateTime()), QString());
}

TEST(TextoFechaHora, CadaSegundoDeUnDia)
{
    const QString patron = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime inicio(QDate(2026, 12, 13), QTime(0, 0, 0));
    for (int s = 0; s < 24 * 3600; s += 7) {
        const QDateTime m = inicio.addSecs(s);
        ASSERT_EQ(TextoFechaHora(m), m.toString(patron));
    }
}

} // namespace
