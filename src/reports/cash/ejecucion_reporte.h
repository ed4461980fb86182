#pragma once
// How a live cash report of the main window runs, shared by the X/Z reports of the
// main printer and the X-1/Z1 reports of the alternate printer:
//
//   - the local queries of an attempt, each with the report's scope (and the turn)
//     after its own conditions; a failed query has been shown by the database layer
//     and ends the attempt (ErrorConsultaReporte);
//   - the marker row every live attempt records in Operacion;
//   - a composed report and its printing. A live report is kept while it prints
//     (GuardadoReporte): it takes its print correlative, counts what it counts
//     (the turn, the Z or Z1 number, the snapshot) and is stored whole in
//     ReporteEnImpresion, in one local transaction, before its first block goes
//     to the printer; each block handed to the printer is noted there at once.
//     So a report stopped anywhere (a failed block, a program stopped while it
//     waits between blocks) is printed again from its first block not handed
//     over, under the same number and correlative: nothing printed twice, no
//     number skipped, no two reports numbered alike;
//   - the retry path: a failed attempt runs again (ReintentoReporte); once the
//     report is kept, the retry goes on with that same report from the block
//     that failed. When the report ends (printed, or given up), its kept copy is
//     removed in one transaction with what the caller stores then (the closing's
//     next step).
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

// A query of a report that failed: the failing step has shown why, so the retry
// shows no box of its own.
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
// date `sFecha`, the desk and the turn. When the desk's database refuses it (the
// file locked by another program, a full disk) nothing of it stays, the cashier
// reads why in the program's words, and what to do ("No se pudo anotar el reporte
// en la base de datos de la caja (TeskPos.db): otro programa la tiene bloqueada.
// Cierre el programa ..."; once in a run of the report), the database's error goes
// to the day's log, and ErrorConsultaReporte is thrown.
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
    QString clave;             // kept under this key while it prints ("" : not kept)
    bool bGuardado = false;    // kept (and counted): from now on it is printed, never composed again
};

// The keys of the live reports (one report of each kind can be printing).
inline const QString kReporteX = QStringLiteral("X");
inline const QString kReporteZ = QStringLiteral("Z");
inline const QString kReporteX1 = QStringLiteral("X1");
inline const QString kReporteZ1 = QStringLiteral("Z1");

// The report of key `clave` that was kept while it printed and did not end (a
// stop, a failed block), as it was kept; std::nullopt when there is none.
std::optional<ReporteCompuesto> ReporteEnImpresion(const QString& clave);

// The local transaction in which a live report takes its print correlative, is
// counted and is kept for printing: begun by the constructor (after the report's
// figures were read), rolled back unless Guardar succeeds.
class GuardadoReporte {
public:
    GuardadoReporte();
    ~GuardadoReporte();
    GuardadoReporte(const GuardadoReporte&) = delete;
    GuardadoReporte& operator=(const GuardadoReporte&) = delete;

    // Counts (`contar`, may be empty), keeps `r` under its key and commits. Throws
    // ErrorConsultaReporte (the reason shown) when a step failed: nothing of it stays.
    void Guardar(ReporteCompuesto& r, const std::function<bool()>& contar);

private:
    bool abierta_ = false;
};

// Prints a composed report from its first block not yet handed over (noting each
// block of a kept report as it goes).
ResultadoIntento EntregarReporte(ReporteCompuesto& r);

// One attempt: composes the report into `compuesto` (when it gets that far), keeps
// it (GuardadoReporte) when it is a live report, and prints it (EntregarReporte).
using IntentoDeReporte = std::function<ResultadoIntento(std::unique_ptr<ReporteCompuesto>& compuesto)>;

// How a report runs.
struct OpcionesReporte {
    // The key a live report is kept under: one kept from an earlier run that did
    // not end is printed first (what is left of it).
    QString clave;
    // The kept report is the whole run (the closing's reports); otherwise a new
    // report follows it (the one asked for).
    bool bSoloLoQueFalta = false;
    // The failure's description in a box before a retry (the X and Z reports).
    bool bAvisoReintento = true;
    // Stored with the removal of the kept report once it ended (printed or given
    // up); false keeps it (the reason shown).
    std::function<bool()> alConcluir;
};

// A report to its end: the attempt, then the retry path while it fails. True when
// it printed. A query or statement of the report that fails is told in the
// program's words (ErroresBDEnPalabrasDelPrograma), never with its statement. The main window learns (bCerrar) that a live report went through
// the printing step. A refusal of the desk's file (locked, read-only, full) is told
// once in the run, however many attempts meet it, with what to do; the attempt
// after one waits a short pause (the pause between report blocks), and a run that
// gave up on it, nothing kept, sets the main window's bReporteRechazadoPorLaCaja.
bool EjecutarReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const IntentoDeReporte& intento,
                     const OpcionesReporte& opciones = {});

} // namespace teskpos
