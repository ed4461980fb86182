#pragma once
// What every cash report of the main window shares: the line buffer the report is
// composed into, the print walk over its blocks, the retry path of a failed
// attempt and the clock the reports read.
//
// The buffer cuts a report into blocks of at most 101 lines; a block is what one
// print statement (printer object) or one raw job carries:
//   - a line is one call of AgregarLineaBloque, even when its text holds line
//     breaks of its own;
//   - the first 100 lines of a block end with CR LF, the 101st closes the block
//     without a line break and the next line starts the next block;
//   - 21 blocks, 2121 lines in all; one more line is refused (ErrorBufferLleno)
//     and leaves the buffer as it was.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "core/impresion.h"

namespace teskpos {

class IVentanaPrincipal;

// A run-time error of a report attempt, with the description the user sees.
class ErrorReporte : public std::runtime_error {
public:
    explicit ErrorReporte(const QString& descripcion)
        : std::runtime_error(descripcion.toStdString()), descripcion_(descripcion) {}
    const QString& Descripcion() const { return descripcion_; }

private:
    QString descripcion_;
};

// A line for a buffer whose 21 blocks are full.
class ErrorBufferLleno : public ErrorReporte {
public:
    ErrorBufferLleno() : ErrorReporte(QStringLiteral("Subíndice fuera del intervalo")) {}
};

class BufferReporte {
public:
    static constexpr short kBloques = 21;
    static constexpr short kLineasConSalto = 100;

    BufferReporte() { Reiniciar(); }

    // 21 empty blocks, both counters 0 (the start of every report attempt).
    void Reiniciar();
    // A buffer as it was kept (a report printed again from where it stopped).
    void Restaurar(const QStringList& bloques, short iBloque, short iLineaBloque);

    // Appends one report line to the current block (see the header notes).
    // Throws ErrorBufferLleno when the 21 blocks are full.
    void AgregarLineaBloque(const QString& sTexto);
    // Every line of a list, in order.
    void AgregarLineas(const QStringList& lineas);

    const QStringList& Bloques() const { return aBloques_; }
    // Lines of the current block that end with a line break (0 to 100).
    short LineasBloque() const { return iLineaBloque_; }
    // Index of the current block (21 once the last block is full).
    short Bloque() const { return iBloque_; }
    // The last block the print walk sends: the current block, or block 20 when
    // all 21 are full.
    short UltimoBloque() const;

    // What the printer object prints: blocks 0 to UltimoBloque(), each ended by the
    // print statement's own line end, then two lines of one blank.
    QString TextoImpresora() const;

private:
    QStringList aBloques_;
    short iLineaBloque_ = 0;
    short iBloque_ = 0;
};

// How a print walk ended.
enum class ResultadoImpresion {
    Impreso,   // the printer object or every raw job took the report
    Fallido,   // the printer failed (its reason has been shown)
    SinModo    // the print mode is neither 0 nor 1: nothing was printed (said so)
};

// The print walk: selects printer `nImpresora` (1 main, 2 alternate) by its name
// again and prints blocks 0 to UltimoBloque() by the print mode `nModo`: 0 through
// the printer object, 1 as raw jobs named `trabajo` (one per block). Any other mode
// prints nothing and says so.
ResultadoImpresion ImprimirBloquesReporte(const BufferReporte& buffer, short nImpresora, short nModo,
                                          const QString& trabajo);
// The same walk, going on from `envio` (the blocks already handed over are not
// printed again: a retry prints what is left; through the printer object the
// report is one document, handed over whole) and advancing it. `alEntregar` runs
// as soon as the whole report has been handed to the printer: before the wait that
// follows the last raw block, right after the printer object's document.
ResultadoImpresion ImprimirBloquesReporte(const BufferReporte& buffer, short nImpresora, short nModo,
                                          const QString& trabajo, EnvioReporte& envio,
                                          const std::function<void()>& alEntregar);

// The retry path of a report attempt that failed. With the attempt marker of the
// main window at 3 (or beyond): "No fue posible imprimir reporte" followed by the
// letter (title "Error"), the marker back to 0, false: the report gives up.
// Otherwise, with bAviso: the description of the failure in a plain box, as the X
// and Z reports show it (none when the failing step has already said why: its
// description is empty); the X-1 and Z1 reports go on without a box. Then the
// marker up by one, and true: the report runs again.
bool ReintentoReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const QString& descripcion,
                      bool bAviso = true);
// The same, running the report again (`repetir`), whose result is returned.
bool RutaReintentoReporte(IVentanaPrincipal& principal, const QString& sLetraReporte,
                          const QString& descripcion, const std::function<bool()>& repetir, bool bAviso = true);

// The clock of the reports (dates and times printed, the local date of a marker row
// when the back office does not tell it). Tests set a fixed one; an empty function
// restores the system clock.
QDateTime AhoraReporte();
void EstablecerRelojReportes(std::function<QDateTime()> reloj);

} // namespace teskpos
