#pragma once
// Ticket-printer output shared by every print procedure: choosing the printer
// object, the ticket header lines, a printer's registered serial, its print
// correlative, raw print jobs (one text, or a report in blocks) and the drawer.
//
// Printer 1 is the main printer (kPAR_IMPRESORA, print mode pnFlagCortaPapel),
// printer 2 the alternate one (kPAR_IMPRESORA_ALTERNA, pnFlagCortaPapelALT).
// Print mode 0: the procedure prints through the printer object (Impresora(),
// or ImprimirEnImpresora for plain lines). Print mode 1: it calls ImprimirTexto or
// ImprimirTextos with the printer's number.
//
// The printer object. The window system's printers are Qt's (QPrinterInfo, the
// CUPS queues of this machine); the port name of such a printer is "cups:" and
// its queue name, so a raw job sent to "the printer's port" goes to its own queue
// (see destino_impresion.h). Until a printer is selected the printer object is the
// system's default printer; with no printer at all it has no name and no port.
//
// A desk printer set to a folder destination (a path that takes one file per job,
// destino_impresion.h; the demo folder's spool) stands in for a printer of the
// system: selecting it makes it the current printer object (device and port name:
// the path), and with no printer in the system the printer object starts on the
// main printer when that is one. Each document of such a printer is a new PDF file
// in the folder, "yyyyMMdd-HHmmss-zzz_impresion.pdf".
// The printers collection can be replaced (EstablecerSistemaImpresion): tests use
// one whose printers write PDF files.
//
// Raw jobs. The job file is "<program folder>/Temp/<job name>.prn" (Temp created
// when missing); the job name is the caller's, trimmed, "textfile" when empty, with
// '/' and '\' turned into '_'. Its bytes:
//     1B 40 0D 0A                 initialise (ESC @)
//     <text> 0D 0A                the text as the caller built it
//     0D 0A x 8                   paper feed
//     1D 56 01 0D 0A              paper cut (GS V 1)
// Text is written one byte per character in the Windows-1252 code page (the same
// bytes as Latin-1 for á é í ó ú ñ Ñ ¿ ¡; € and the typographic quotes and dashes
// have their 1252 bytes; anything else becomes '?'). Line ends inside the text are
// written as the caller wrote them.
//
// Where a raw job of printer n goes (the own name is kPAR_IMPRESORA for 1,
// kPAR_IMPRESORA_ALTERNA otherwise; the port is the current printer object's):
//     own name begins with '\', '/'    -> the own name (a share, a path, or a CUPS
//       or "cups:"                        queue as "cups:queue")
//     port begins with "COM"            -> the port
//     printer 1, otherwise              -> PuertoPrinter (section PARAMETROS, as it
//                                          stands at every job, kept in memory while
//                                          it does not change: config_en_memoria.h;
//                                          empty means LPT1)
//     printer 2, otherwise              -> the port (the whole name)
// and the chosen name goes through the port table of destino_impresion.h.
//
// The drawer pulse goes to the destination of the printer the sale prints on
// (printer 1 unless the caller says otherwise), never to a fixed port.
//
// A raw job that cannot be written or sent is a failure: the reason is shown
// through the dialog port (information icon), written to the daily log, and the
// operation returns false.
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;

namespace teskpos {

// ---------------------------------------------------------------- printer object

// One printer of the window system: its device name and its port name.
struct ImpresoraSistema {
    QString nombre;
    QString puerto;
};

// The window system's printers collection.
class ISistemaImpresion {
public:
    virtual ~ISistemaImpresion() = default;
    // The printers, in the collection's order.
    virtual QList<ImpresoraSistema> Impresoras() = 0;
    // The system's default printer; an empty name when there is none.
    virtual ImpresoraSistema Predeterminada() = 0;
    // Points the printer object at one of the printers.
    virtual void Preparar(QPrinter& impresora, const ImpresoraSistema& datos) = 0;
};

// Installs a printers collection (tests install their own); nullptr restores Qt's.
// The current printer object becomes that collection's default printer. The
// caller keeps ownership and must outlive its use.
void EstablecerSistemaImpresion(ISistemaImpresion* sistema);

// The current printer object.
QPrinter& Impresora();
// Device name and port name of the current printer object.
ImpresoraSistema ImpresoraActual();

// The printer a failed printout names ("No se pudo imprimir en la impresora " and
// this): the current printer object; with none, the name last asked for; with
// nothing asked, kSinImpresoraInstalada.
QString NombreImpresoraEnMensaje();
inline const QString kSinImpresoraInstalada = QStringLiteral("(no hay ninguna instalada)");

// The printers installed in the system, in the collection's order (the printers
// window lists their device names).
QList<ImpresoraSistema> ImpresorasInstaladas();

// Makes the printer whose device name equals `nombreDispositivo` exactly (case and
// blanks count) the current printer object. No match: nothing changes.
void SeleccionarImpresora(const QString& nombreDispositivo);

// The font of every printout through the printer object: "Courier New" 8, fixed
// pitch (Liberation Mono is its face here).
QFont FuenteTicket();

// Prints the lines of `texto` (CR LF or LF) through the current printer object in
// FuenteTicket, a new page when one is full, and ends the document. False (with
// the reason shown) when the printer cannot start the document or a print wait is
// in progress.
bool ImprimirEnImpresora(const QString& texto);
// The same; `alEnviar` runs right before the document is ended (handed to the
// printer).
bool ImprimirEnImpresoraAvisando(const QString& texto, const std::function<void()>& alEnviar);

// ---------------------------------------------------------------- header, serial, correlative

// Reloads Estado().paCabeceraImpresion from Cabecera_Impresion in cCabeLinea order:
// N rows give N+1 elements, the last one empty. No rows or a failed query leave
// it as it was; before the first load with rows it has no elements at all.
void CargarCabeceraImpresion();

// The header lines to print: elements 0 to N-1 of paCabeceraImpresion (nothing
// before the first load with rows).
QStringList LineasCabecera();

// The ticket paper, for every ticket and report the printers print: a line holds
// kAnchoTicket columns (the rules across it, the amounts aligned to its right edge,
// the cut of a longer line); the header lines and titles are centred by the old
// formula (formato::Centrar) on kAnchoCentrado, one column more.
inline constexpr int kAnchoTicket = 39;
inline constexpr int kAnchoCentrado = 40;
// A rule across the ticket: kAnchoTicket times `caracter`.
inline QString RayaTicket(QChar caracter = QLatin1Char('-')) { return QString(kAnchoTicket, caracter); }

// The registered serial of a printer (_Tmp1.nsmr), or "" (logged) when the
// printer has no row or the query fails.
QString ObtenerSerieImpresora(short nImpresora);

// Advances the printer's correlative (_Tmp1.idct; back to 1 after maxid) and
// returns it as six digits; "" on failure (message and log line).
QString SiguienteCorrelativo(short nImpresora);

// ---------------------------------------------------------------- raw jobs

// One raw job holding `texto` for printer `nImpresora` (1 main, anything else the
// alternate). One trace line in the daily log. False when the job could not be
// written or sent (or a print wait is in progress). `alEnviar`, when given, runs
// right before the job's bytes go to the printer.
bool ImprimirTexto(const QString& texto, short nImpresora, const QString& nombreTrabajo = {},
                   const std::function<void()>& alEnviar = {});

// A raw job made ready on the window's thread (its bytes, its job file, its
// destination, its trace line), so that anything may carry it out afterwards.
struct TrabajoCrudo {
    QString nombre;
    QString archivo;
    QByteArray bytes;
    QString puerto;
    // Its trace in the daily log, written by whoever carries the job out: the
    // log's folder ("" for no trace), the moment and the message of its line.
    QString carpetaLog;
    QDateTime momentoLog;
    QString mensajeLog;
};
// ImprimirTexto's job, made ready but not carried out.
TrabajoCrudo PrepararTrabajo(const QString& texto, short nImpresora, const QString& nombreTrabajo);
// Puts `texto` into a job as ImprimirTexto writes it (initialise, text, feed, cut).
// Reads no shared state: any thread may call it.
void PonerTextoTrabajo(TrabajoCrudo& trabajo, const QString& texto);
// Writes the job file (whole or not at all), traces it and sends it; `alEnviar`,
// when given, runs between the job file written and its bytes sent. False with the
// reason in `error`; shows nothing, reads no shared state: any thread may run it.
bool RealizarTrabajo(const TrabajoCrudo& trabajo, QString* error, const std::function<void()>& alEnviar = {});
// AbrirGaveta's pulse made ready (no trace line); std::nullopt for an unknown model.
std::optional<TrabajoCrudo> PrepararPulsoGaveta(const QString& modelo, short nImpresora);

// Where a report in blocks stands: how many of its blocks (from block 0) have been
// handed to the printer. A retry of the same report passes it again and prints
// only what is left. `alEnviar`, when set, runs as soon as each block has been
// handed over (before its pause), with the count so far, so that a report can
// note at once how far it got.
struct EnvioReporte {
    int nEnviados = 0;
    std::function<void(int nEnviados)> alEnviar;
};

// A report in blocks 0..nUltimo: one raw job per block (the first one initialises
// the printer, the last one feeds and cuts), a dated copy of the whole report
// "<Temp>/<job name>_ddMMyyyy.prn", a pause after each block of
// (characters / 150 + 1) seconds. Stops at the first block that fails, false.
// An nUltimo beyond the blocks given is a failure before anything is written.
//
// The second form goes on from `envio` (blocks already handed over are not sent
// again; the dated copy still holds the whole report once) and advances it block
// by block. `alEntregar` runs as soon as the last block has been handed over,
// before its pause: what the report stores once printed is stored then, not after
// the wait.
bool ImprimirTextos(const QStringList& bloques, short nImpresora, short nUltimo,
                    const QString& nombreTrabajo = {});
bool ImprimirTextos(const QStringList& bloques, short nImpresora, short nUltimo, const QString& nombreTrabajo,
                    EnvioReporte& envio, const std::function<void()>& alEntregar = {});

// The print wait. The pause after each report block does not sleep on the
// window's thread: it waits in an event loop of its own, so the windows keep
// painting and the timers run. While it lasts ImpresionEnEspera() is true and no
// other print may start: ImprimirTexto, ImprimirTextos and ImprimirEnImpresora
// refuse with kMensajeImpresionEnCurso (the main window refuses its entries too).
bool ImpresionEnEspera();
inline const QString kMensajeImpresionEnCurso =
    QStringLiteral("Hay una impresión en curso. Espere a que termine para continuar.");

// The real wait: returns after `milisegundos`, processing the events of the
// window's thread meanwhile.
void EsperarProcesandoEventos(int milisegundos);

// The pause between report blocks (seconds); tests record it instead of waiting.
// An empty function restores the real pause (EsperarProcesandoEventos). Either
// runs with ImpresionEnEspera() true.
void EstablecerPausaImpresion(std::function<void(int segundos)> pausa);
// That pause, for a report's attempts after its desk's file refused one.
void PausarImpresion(int segundos);

// Pulses the cash drawer of `modelo` ("SAMSUNG", "EPSON" or "START", blanks and
// case ignored) through the raw destination of printer `nImpresora`. The pulse is
// written to "<Temp>/textfile.prn" (emptied first). An unknown model writes and
// sends nothing. False when nothing was sent; failures are logged, never shown
// (the sale goes on).
bool AbrirGaveta(const QString& modelo, short nImpresora = 1);

// ---------------------------------------------------------------- pieces

// True when a printer's own name is a raw destination itself (it begins with '\'
// or '/', a share or a path, or with "cups:" in any case, a CUPS queue): its jobs
// can only be raw jobs, sent there.
bool EsDestinoCrudo(const QString& nombrePropio);

// The port name a raw job of printer `nImpresora` goes to, by the rules above.
QString PuertoDeImpresora(short nImpresora, const QString& nombrePropio, const QString& puertoActual,
                          const QString& puertoPrinter);

// A text as the printer's bytes (Windows-1252, '?' for what it lacks).
QByteArray BytesImpresora(const QString& texto);

// The folder of job files ("<program folder>/Temp"), created when missing.
QString CarpetaTrabajos();
// Its path alone, the disk untouched: a queued job's file is named on the
// window's thread and written (its folder made when missing) by the worker.
QString RutaCarpetaTrabajos();

} // namespace teskpos
