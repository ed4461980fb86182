/*
 * Keeps a workbook's cells in maps and turns them into an .xlsx file with libxlsxwriter. HojaLibro
 * stores cells under (row, column) pairs counted from 1; EscribirHoja shifts them to the library's
 * count from 0 and applies page set-up, widths and values. GuardarLibroXlsx drives it sheet by
 * sheet on a temporary file, which takes the final name only after the workbook has closed without
 * error.
 */
#include "reports/parallel/libro_excel.h"

#include <QByteArray>
#include <QFile>
#include <xlsxwriter.h>

namespace teskpos {

void HojaLibro::Texto(int fila, int columna, const QString& texto)
{
    celdas_[{fila, columna}] = CeldaLibro{texto, false};
}

void HojaLibro::Numero(int fila, int columna, double numero)
{
    celdas_[{fila, columna}] = CeldaLibro{numero, false};
}

// The flag only picks the display format; the stored number is not rounded. 1234.5 is kept as such
// and shown as 1,234.50.
void HojaLibro::Monto(int fila, int columna, double monto)
{
    celdas_[{fila, columna}] = CeldaLibro{monto, true};
}

void HojaLibro::AnchoColumna(int columna, double ancho)
{
    anchos_[columna] = ancho;
}

std::optional<CeldaLibro> HojaLibro::Celda(int fila, int columna) const
{
    const auto it = celdas_.find({fila, columna});
    if (it == celdas_.end())
        return std::nullopt;
    return it->second;
}

// The map is ordered by row and then by column, so its last key has the highest row: cells (2, 9)
// and (5, 1) give 5. A cell holding an empty text counts too.
int HojaLibro::UltimaFila() const
{
    return celdas_.empty() ? 0 : celdas_.rbegin()->first.first;
}

namespace {

QString Describir(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// Writes one sheet; false with the reason on the first failure.
bool EscribirHoja(lxw_workbook* wb, const HojaLibro& hoja, lxw_format* formatoMonto, lxw_worksheet** salida,
                  QString* error)
{
    const QByteArray nombre = hoja.sNombre.toUtf8();
    // The library returns null for a name it refuses, such as one longer than 31 characters or
    // already used in the workbook.
    lxw_worksheet* ws = workbook_add_worksheet(wb, nombre.constData());
    if (!ws) {
        *error = QStringLiteral("nombre de hoja no válido: \"%1\"").arg(hoja.sNombre);
        return false;
    }
    *salida = ws;

    const PaginaHoja& p = hoja.pagina;
    if (p.bVertical)
        worksheet_set_portrait(ws);
    else
        worksheet_set_landscape(ws);
    worksheet_set_margins(ws, p.nMargenIzquierdo, p.nMargenDerecho, p.nMargenSuperior, p.nMargenInferior);
    lxw_header_footer_options encabezado{};
    encabezado.margin = p.nMargenEncabezado;
    lxw_header_footer_options pie{};
    pie.margin = p.nMargenPie;
    // Without a text the margins still count: an empty header keeps them.
    const QByteArray textoEncabezado =
        p.sEncabezadoDerecho.isEmpty() ? QByteArray() : (QStringLiteral("&R") + p.sEncabezadoDerecho).toUtf8();
    const QByteArray textoPie = p.sPieDerecho.isEmpty() ? QByteArray() : (QStringLiteral("&R") + p.sPieDerecho).toUtf8();
    // From here on `e` keeps the first error: each later step runs only while it is LXW_NO_ERROR,
    // so the reason reported is that of the step that failed.
    lxw_error e = worksheet_set_header_opt(ws, textoEncabezado.constData(), &encabezado);
    if (e == LXW_NO_ERROR)
        e = worksheet_set_footer_opt(ws, textoPie.constData(), &pie);
    // Title rows 1 to 3 become 0 to 2 for the library. A start of 0 means none and must not reach
    // the subtraction.
    if (e == LXW_NO_ERROR && p.nFilaTituloDesde > 0 && p.nFilaTituloHasta >= p.nFilaTituloDesde)
        e = worksheet_repeat_rows(ws, static_cast<lxw_row_t>(p.nFilaTituloDesde - 1),
                                  static_cast<lxw_row_t>(p.nFilaTituloHasta - 1));
    for (const auto& [columna, ancho] : hoja.Anchos()) {
        if (e != LXW_NO_ERROR)
            break;
        // First and last column are the same, so each width touches one column; column 8 is index
        // 7.
        const auto c = static_cast<lxw_col_t>(columna - 1);
        e = worksheet_set_column(ws, c, c, ancho, nullptr);
    }
    for (const auto& [posicion, celda] : hoja.Celdas()) {
        if (e != LXW_NO_ERROR)
            break;
        const auto fila = static_cast<lxw_row_t>(posicion.first - 1);
        const auto columna = static_cast<lxw_col_t>(posicion.second - 1);
        if (celda.EsTexto()) {
            const QString texto = celda.Texto();
            if (texto.isEmpty())
                continue;  // an empty text is an empty cell
            const QByteArray utf8 = texto.toUtf8();
            e = worksheet_write_string(ws, fila, columna, utf8.constData(), nullptr);
        } else {
            // A null format leaves a plain number in the default format.
            e = worksheet_write_number(ws, fila, columna, celda.Numero(), celda.bMonto ? formatoMonto : nullptr);
        }
    }
    if (e != LXW_NO_ERROR) {
        *error = Describir(e);
        return false;
    }
    return true;
}

} // namespace

bool GuardarLibroXlsx(const LibroExcel& libro, const QString& ruta, QString* error)
{
    QString motivo;
    // Written beside the final name and moved there once complete.
    const QString parcial = ruta + QStringLiteral(".parcial");
    // Clears what an interrupted earlier run may have left under the temporary name.
    QFile::remove(parcial);
    const QByteArray nombreArchivo = QFile::encodeName(parcial);
    lxw_workbook* wb = workbook_new(nombreArchivo.constData());
    bool ok = wb != nullptr;
    if (!ok)
        motivo = QStringLiteral("no se pudo crear el libro");
    if (ok) {
        // One format serves the amounts of all sheets; it belongs to the workbook and is freed
        // with it.
        lxw_format* formatoMonto = workbook_add_format(wb);
        format_set_num_format(formatoMonto, "#,##0.00");
        for (size_t i = 0; ok && i < libro.hojas.size(); ++i) {
            lxw_worksheet* ws = nullptr;
            ok = EscribirHoja(wb, libro.hojas[i], formatoMonto, &ws, &motivo);
            // iHojaActiva counts from 0, so 1 brings the second tab to the front.
            if (ok && static_cast<int>(i) == libro.iHojaActiva)
                worksheet_activate(ws);
        }
        // Called even after a sheet failed, since it also frees the workbook. In that case `ok` is
        // already false, so the sheet's reason is kept and the temporary file is removed below.
        const lxw_error cierre = workbook_close(wb);  // writes the file (and frees the workbook)
        if (ok && cierre != LXW_NO_ERROR) {
            ok = false;
            motivo = Describir(cierre);
        }
    }
    if (ok) {
        // QFile::rename does not overwrite, so a file already at `ruta` is removed first, and only
        // once the new one is complete.
        QFile::remove(ruta);
        if (!QFile::rename(parcial, ruta)) {
            ok = false;
            motivo = QStringLiteral("no se pudo dejar el archivo en su lugar");
        }
    }
    if (!ok) {
        QFile::remove(parcial);
        if (error)
            *error = motivo;
    }
    return ok;
}

} // namespace teskpos
