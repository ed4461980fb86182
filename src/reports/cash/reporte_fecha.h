#pragma once
// One attempt of a cash report for a day the user types, as the X/Z report of the
// main printer ("Z Fecha") and the X-1/Z1 report of the alternate printer
// ("Z1 Fecha") both run it:
//
//   1. the report's printer is selected;
//   2. the date is asked ("Ingrese una fecha", title "Fecha de Reporte", default
//      "19/07/1979") and the back office must be reachable (its connection message
//      otherwise: nothing printed, no retry). The X/Z report checks the back office
//      first and asks nothing without it; the X-1/Z1 report asks first and checks
//      afterwards. A text that is no day/month/year date (or Cancel) shows "La
//      fecha debe tener el formato dd/mm/yyyy" and ends the report;
//   3. under the hourglass: the day's rate (TipoCambioReporte) and one pass over the
//      day's rows (cifras_operacion.h, with the report's turn);
//   4. the report composes its text from what was read, and it is printed.
// A failed query or a run-time error is a failed attempt (the retry path of
// ejecucion_reporte.h, which asks for the date again). Nothing is written.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "reports/cash/alcance_reporte.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/ejecucion_reporte.h"

namespace teskpos {

class clsConexion;

// What the attempt read for the report of a day, and the pieces of text both
// reports print alike.
struct DiaReporte {
    QString sTecleada;             // the date as typed (printed so)
    QDate dia;
    AlcanceReporte alcance;        // the day's rows
    CifrasOperacion cifras;        // their pass
    double nTipoCambio = 0;        // the day's rate (0 without a single one)
    clsConexion* logistica = nullptr;

    // The date line without its serial: the typed date, the current time "HH:MM",
    // the weekday "(DDD)".
    QString FechaHora() const;
    // The date of the tickets sections: the typed date and the weekday.
    QString FechaTickets() const;
};

// How a report of a day runs.
struct ReporteDeUnDia {
    short nImpresora = 1;             // 1 main, 2 alternate
    QString sTrabajo;                 // the raw job's name
    bool bPreguntarAntes = false;     // ask for the date before checking the back office
    std::optional<QString> turno;     // the turn the figures keep to
    // Composes the whole text into the buffer (header, blocks, the IGV and service
    // block, footer). Throws ErrorReporte as a report attempt does.
    std::function<void(const DiaReporte& dia, BufferReporte& buffer)> componer;
};

ResultadoIntento IntentoReporteDeUnDia(const ReporteDeUnDia& r, std::unique_ptr<ReporteCompuesto>& compuesto);

// The Z code of a day: the greatest CodigoRep of its snapshots as stored, "1" when
// the day has none. Throws ErrorConsultaReporte.
QString CodigoZDelDia(const QDate& dia);

} // namespace teskpos
