#pragma once
// "Reporte X-1 formato  Excel": the X-1 figures of the open cash period written
// as a workbook of two sheets, saved as a new file in the program's Temp folder
// each time and opened with the desktop's program for .xlsx files, where the
// user reads, prints or saves it elsewhere.
//
//   "Reporte X - Consolidado " (first tab, in front): the sales of the period per
//       product, the live O/C of the period and every live N/C per product, and
//       the totals (O/C units and amount, vouchers, cash in vouchers, dollars,
//       soles);
//   "Reporte X - Detallado ": one row per sale line, parallel-operation line or
//       advance payment of the period, in nine sections told apart by column 8.
//
// The open period is the one of the cash reports (AlcancePeriodoAbierto): the
// rows above the watermarks of Configuracion, or those with the open flag while a
// watermark is missing. The O/C units and amount and the voucher totals are the
// X-1 report's own figures (reports/cash/reporte_x1z1.h).
//
// A percentage on a line (nDscto) counts with its sign, as everywhere in the
// program: below 0 a discount that lowers the amount, above 0 a surcharge. A line
// is matched with the product of its own warehouse, and a product counts once
// whatever hot keys hold it.
//
// Nothing is written to any table. A query the export cannot do without (the
// sales lines, the live advance payments, any query of the consolidated sheet)
// ends it when it fails, after the database layer's message, and no file is
// written; a failed query of another section leaves that section out.
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include "reports/parallel/libro_excel.h"

namespace teskpos {

inline const QString kHojaDetallado = QStringLiteral("Reporte X - Detallado ");
inline const QString kHojaConsolidado = QStringLiteral("Reporte X - Consolidado ");

// A failure of the export that the user must be told of (the main window's
// handler shows its description).
class ErrorExportacion : public std::runtime_error {
public:
    explicit ErrorExportacion(const QString& descripcion) : std::runtime_error(descripcion.toStdString()) {}
};

// The workbook of the open period. std::nullopt when a query it cannot do without
// failed (the database layer has shown why).
std::optional<LibroExcel> ArmarLibroX1();

// The export of the menu entry: builds the workbook under the hourglass, saves it
// as a new file in the Temp folder and opens it. Throws ErrorExportacion when the
// file cannot be written. When no program takes the file the user is told where
// it is. Returns the file written (std::nullopt when nothing was).
std::optional<QString> ExportaX1aExcel();

// What opens a written workbook (the desktop's default program through
// QDesktopServices::openUrl); true when a program took it. Tests replace it so
// that nothing starts; an empty function restores the desktop's.
using AbridorLibro = std::function<bool(const QString& ruta)>;
void EstablecerAbridorLibro(AbridorLibro abridor);

// The message when no program opened the workbook at `ruta`.
QString MensajeLibroSinPrograma(const QString& ruta);

} // namespace teskpos
