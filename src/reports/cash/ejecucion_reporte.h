#pragma once
// How a live cash report of the main window runs, shared by the X/Z reports of the
// main printer and the X-1/Z1 reports of the alternate printer:
//
//   - the local queries of an attempt, each with the report's scope (and the turn)
//     after its own conditions; a failed query has been shown by the database layer
//     and ends the attempt (ErrorConsultaReporte);
//   - the marker row every live attempt records in Operacion;
//   - a composed report and its printing: a report counts as soon as the printer
//     has taken its last block (ReporteCompuesto::alEntregar runs then, before the
//     pause that follows the last raw block, and stores what the report counts in
//     one local transaction);
//   - the retry path: a failed attempt runs again (RutaReintentoReporte); when the
//     printing failed after some raw blocks were handed over, the retry goes on
//     with the same report from the block that failed, so nothing printed is
//     printed again.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "core/clsDBAdmin.h"
#include "core/impresion.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/bloques_reporte.h"

namespace teskpos {

class IVentanaPrincipal;

// A query of a report that failed: the database layer has shown why, so the retry
// box says nothing more.
class ErrorConsultaReporte : public ErrorReporte {
public:
    ErrorConsultaReporte() : ErrorReporte(QString()) {}
};

// A value read from a result as a number: Null (and a missing column) is 0.
double NumeroReporte(const QVariant& valor);

// A local query with `alcance` and, when given, `turno` after its conditions, then
// `cola` (grouping, order). Throws ErrorConsultaReporte when it fails.
clsRecordset ConsultarReporte(const QString& base, QVariantList valores, const CondicionReporte& alcance,
                              const std::optional<CondicionReporte>& turno, const QString& cola = {});
// A local query as it stands. Throws ErrorConsultaReporte when it fails.
clsRecordset ConsultarReporte(const QString& sql, const QVariantList& valores = {});

// The first row's column: a sum (Null or no row 0), a count, a text ("" for Null).
double SumaReporte(const clsRecordset& rs, const QString& columna);
qint64 CuentaReporte(const clsRecordset& rs, const QString& columna);
QString TextoReporte(const clsRecordset& rs, const QString& columna);

// The marker row of a live attempt: kind `iTipoReporte` (10 X or X-1, 11 Z or Z1)
// with the next operation code (read and used in one transaction), the user, the
// date `sFecha`, the desk and the turn. Throws when a step fails.
void InsertarMarcaReporte(short iTipoReporte, const QString& sFecha);

// How one attempt ended.
enum class FinIntento { Impreso, NoImpreso, Fallo };

struct ResultadoIntento {
    FinIntento fin = FinIntento::NoImpreso;
    QString descripcion;  // of a failure, for the retry box ("" when already shown)
};

// A report composed for a printer, and how far its printing went.
struct ReporteCompuesto {
    BufferReporte buffer;
    QString trabajo;           // the raw job's name
    short nImpresora = 1;      // 1 main, 2 alternate (its print mode is the printer's)
    EnvioReporte envio;        // the blocks handed to the printer so far
    // Runs once the printer has taken the whole report; a live report stores there
    // what it counts. False when that could not be stored (the reason shown): the
    // report then does not count as printed. Empty: nothing to store.
    std::function<bool()> alEntregar;
};

// Prints a composed report from its first block not yet handed over.
ResultadoIntento EntregarReporte(ReporteCompuesto& r);

// One attempt: composes the report into `compuesto` (when it gets that far) and
// prints it (EntregarReporte).
using IntentoDeReporte = std::function<ResultadoIntento(std::unique_ptr<ReporteCompuesto>& compuesto)>;

// A report to its end: the attempt, then the retry path while it fails. True when
// it printed (and counted).
bool EjecutarReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const IntentoDeReporte& intento);

} // namespace teskpos
