#pragma once
// The two read-only lists of a customer (cClieCode and IdLocal) on the customer
// database: the statistics of the last twelve months and the birthday
// celebrations.
//
// Statistics: one row per month, this month first and going back one month per
// row, at most twelve, never before the month of the customer's first card. Each
// row holds the month ("MM/YYYY") and six sums of that month, "##,##0":
//   Puntos Acum.          Acumulacion_Punto.nPuntCant   not reversed, cAjusFlag <> 1
//   Tickets Acum.         Acumulacion_Ticket.nTickCant  not reversed, cAjusFlag <> 1
//   Ajuste Puntos Acum.   Acumulacion_Punto.nPuntCant   not reversed, cAjusFlag = 1
//   Ajuste Tickets Acum.  Acumulacion_Ticket.nTickCant  not reversed, cAjusFlag = 1
//   Puntos Canj.          Canje_Punto.nPuntCant         not reversed
//   Tickets Canj.         Canje_Ticket.nTickCant        not reversed
// ("not reversed": dExtoDate empty).
//
// Birthdays: one row per celebration: its number, the day and time
// "dd/mm/yyyy hh:mm", the concept, the amount "####,####,###,##0.00" and the
// currency: "S/." for soles (nMoneda 1, also 0 or empty), "$" for any other code.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace teskpos {

struct FilaEstadistica {
    QString mesAnio;     // the row's text, "MM/YYYY"
    QStringList sumas;   // the six columns
};

struct Estadistica {
    std::vector<FilaEstadistica> filas;
    bool bCompleta = false; // false: a query failed (its message shown); the rows so far stay
};

// The statistics of the customer, months counted back from `hoy`'s month. A
// customer without cards has no rows.
Estadistica EstadisticaCliente(const QString& sCodigo, int nIdLocal, const QDate& hoy);

struct FilaCumpleanos {
    QStringList columnas; // number, day, concept, amount, currency
};

// The customer's celebrations. bLeida false when the query failed (its message
// shown).
struct Cumpleanos {
    std::vector<FilaCumpleanos> filas;
    bool bLeida = false;
};
Cumpleanos CumpleanosCliente(const QString& sCodigo, int nIdLocal);

// The currency label of a celebration's nMoneda.
QString MonedaCumpleanos(const QString& nMoneda);

} // namespace teskpos
