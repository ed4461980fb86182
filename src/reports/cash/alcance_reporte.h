#pragma once
// Which rows a cash report reads: the open period or one day, and the turn.
//
// The open period: rows of Operacion whose cOperID is above Configuracion.cOperId
// and rows of OperacionParalela whose cOperCode is above Configuracion.cOperIdP;
// while either watermark is empty (or the settings cannot be read), the rows whose
// cOperFlagAbierto is 1, in both tables.
// One day: the rows whose dOperFech falls on that day (dOperFech from the day up to,
// not including, the next day: a range the date index serves).
//
// A condition is a piece of SQL that follows the other conditions of a query
// (starting with "and", the Operacion table aliased o), with its values bound to
// its "?" in order.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace teskpos {

struct CondicionReporte {
    QString sql;
    QVariantList valores;
};

struct AlcanceReporte {
    CondicionReporte operacion;  // Operacion o
    CondicionReporte paralela;   // OperacionParalela o
    // The back office's documents (venta01, igv_servicio.h) of the scope: those of
    // the open period (core/periodo_caja.h), or those of one day.
    std::optional<qint64> periodoServidor;
    std::optional<QDate> diaServidor;
};

// The open period by the watermarks of Configuracion. A failed read has been shown
// by the database layer and gives the open-flag form, without the back office's
// documents' period.
AlcanceReporte AlcancePeriodoAbierto();

// The rows of one day.
AlcanceReporte AlcanceDia(const QDate& dia);

// The rows of a closed period: Operacion rows with ini < cOperID <= fin and
// OperacionParalela rows with iniP < cOperCode <= finP.
AlcanceReporte AlcanceRangos(qint64 ini, qint64 fin, qint64 iniP, qint64 finP);

// " AND <columna> = ?" with the current turn (Estado().psTurno).
CondicionReporte CondicionTurno(const QString& columna = QStringLiteral("cTurnoCodi"));
// The turn a report keeps to: the current one for a turn's report (bParcial), else
// none.
std::optional<QString> TurnoReporte(bool bParcial);

// A date the user typed, read day first: d/m/yyyy, with one or two digits for the
// day and the month and '/', '-' or '.' between them; blanks around it are
// ignored. An invalid date (31/02/2024), another form or an empty text gives an
// invalid QDate.
QDate LeerFechaTecleada(const QString& texto);

} // namespace teskpos
