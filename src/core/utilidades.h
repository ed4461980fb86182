#pragma once
// Small procedures that windows all over the program share: the daily log, a file
// check, key-press filters for text boxes, enabling and disabling a control with
// its colour, filling a text out on the left, opening a web or mail address,
// waiting for a process, closing the window of a program this program started,
// and a check that a query on the back office finds a record.
//
// How the desktop facilities of the old program are reached here:
//
//  * Daily log. "Err_yyyymmdd.log" in the program folder (Estado().psRutaApp; the
//    executable's folder while that is empty). One line per event:
//        dd/MM/yyyy hh:mm:ss a.m.|p.m. <message> CR LF
//    i.e. the short date and long time of the park's Windows machines (Spanish,
//    Peru): day/month/four-digit year, a 12-hour clock with two-digit hours
//    ("12:00:01 a.m." just after midnight) and the "a.m."/"p.m." markers. The
//    format is fixed: it does not follow the locale of the machine the program
//    runs on. Bytes are Latin-1 (the old code page; characters outside it are
//    written as '?'). The file name and the line come from one reading of the
//    clock, so a line is never filed under the wrong day.
//  * Key codes are the UTF-16 code unit of the typed character (the same numbers
//    as the Latin-1/ANSI codes for every character of Latin-1: ñ 241, Ñ 209),
//    Backspace 8, 0 for "no key".
//  * Control colours (HabilitarControl / DeshabilitarControl). The control's
//    background is the palette role QPalette::Base (what a line edit, combo box
//    or list paints behind its text), set for every colour group:
//      disabled -> the application palette's QPalette::Window colour, the grey
//                  face of dialogs (the old "inactive title-bar text" system
//                  colour was that same grey on the park's machines);
//      enabled  -> the application palette's QPalette::Base colour (the old
//                  "window background" system colour, white).
//  * Opening a link (AbrirEnlace). The Internet shortcut file is still written
//    and removed; the address is handed to QDesktopServices::openUrl (mailto:
//    for a mail address), which returns once the desktop's handler has taken it.
//  * Waiting for a process (EsperarProceso). A pidfd on the process (Linux),
//    polled without a time limit; any process the user may see, not only our
//    children.
//  * Closing another program's window (CerrarVentana). Another program's windows
//    cannot be reached on this platform, so the programs this program starts and
//    whose window it may have to close are registered with the title of their
//    window (RegistrarVentana). CerrarVentana asks the first registered program
//    that is still running under that title to end (SIGTERM, the polite request
//    that WM_CLOSE was), one not asked before first (a program asked before may
//    still read as running until its end is noticed); a title that no running
//    registered program carries does nothing.
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <stdexcept>
#include <vector>

class QLineEdit;
class QProcess;
class QWidget;

namespace teskpos {

// Key codes the filters know by number.
inline constexpr char16_t kTeclaRetroceso = 8;
inline constexpr char16_t kTeclaBlanco = 32;

// ---------------------------------------------------------------- the process

// Names the system's time zone for the C library once, at the top of main (before
// any thread): unless TZ names a zone already, the C library looks at
// /etc/localtime again at every local moment it works out, and a sale works out
// several. The zone stays the system's own (the same file); a TZ the user set is
// kept. A change of the system's zone reaches the program at its next start.
void FijarZonaHoraria();

// ---------------------------------------------------------------- daily log

// Appends one line to the daily log. Every failure is ignored (the line is lost).
void GrabarLog(const QString& mensaje);

// The clock GrabarLog reads; an empty function restores the system clock. Tests
// set it to write lines "at" a chosen moment.
void EstablecerRelojLog(std::function<QDateTime()> reloj);

// The moment GrabarLog stamps a line with (its clock).
QDateTime AhoraLog();

// The log file of a day and one line of it (without the CR LF), as GrabarLog
// writes them.
// The program's folder (the configured one, else the executable's).
QString CarpetaPrograma();
// QDir(carpeta).filePath(nombre), without building a QDir (a recording names its
// files with it). Reads no shared state: any thread may call it.
QString RutaEnCarpeta(const QString& carpeta, const QString& nombre);
// The daily log of `dia` in `carpeta`; RutaLog, in the program's folder. RutaLogEn
// reads no shared state: any thread may call it.
QString RutaLogEn(const QString& carpeta, const QDate& dia);
QString RutaLog(const QDate& dia);
QString LineaLog(const QDateTime& momento, const QString& mensaje);

// ---------------------------------------------------------------- files

// True when an ordinary file exists at the trimmed path (folders and hidden files
// - names starting with a dot - are not found). Not found: when bMostrar, a
// message with `mensaje` and the information icon. A path that cannot name a
// file (it holds a NUL character) or whose folder cannot be searched: the message
// "Ruta no existe: " followed by the path. False in both cases.
bool ExisteArchivo(const QString& ruta, const QString& mensaje, bool bMostrar);

// ---------------------------------------------------------------- key filters

// Applies the modes in order to the key code; a refused key becomes 0 and stays 0.
//   0  letters a-z A-Z, the point, Backspace and "ÑñáéíóúÁÉÍÓÚ " (with the blank)
//   1  digits, the point, the blank, Backspace
//   4  digits, the blank, Backspace (no point)
//   2  upper case as the Latin-1/ANSI code page does it (ñ -> Ñ, ÿ -> Ÿ; µ and ß
//      stay); characters beyond Latin-1 by Unicode's simple upper case
//   3  lower case, the same way
//   other modes have no effect.
void ValidarTecla(char16_t& KeyAscii, const std::vector<int>& modos);

// The name filter: counts consecutive blanks across every field it filters; at
// the second blank in a row shows "No esta permitido dos espacios en blanco"
// (no icon), turns the key into Backspace and starts counting again. Then the
// modes as ValidarTecla.
void ValidarTeclaNombre(char16_t& KeyAscii, const std::vector<int>& modos);

// Consecutive blanks typed into name-filtered fields (shared by all of them).
short ContadorBlancos();
// Back to the start value (the program never calls it; tests do).
void ReiniciarContadorBlancos();

// Event filter that applies ValidarTecla or ValidarTeclaNombre to what is typed
// into a text box (a QLineEdit; other widgets get the key part without the paste
// and blank checks):
//  - every typed character goes through the modes: a refused one is swallowed, a
//    changed one (upper/lower case) is inserted changed;
//  - a blank that the name filter turns into Backspace removes the blank typed
//    just before the cursor (when the character there is not a blank - the first
//    blank went into another field - nothing is removed);
//  - Backspace passes (and, for the name filter, ends a run of blanks); Return,
//    Tab, Escape and other control keys are left to the window (they only end a
//    run of blanks);
//  - a paste through the keyboard (Ctrl+V, Shift+Ins), through the right-click
//    menu's "Paste" and through a middle-click is filtered character by character
//    as if typed; a line edit takes no drops. What the modes keep out cannot enter
//    the box by any of those ways. (What the program itself writes into the box -
//    formatted amounts with group commas - is not filtered.)
class FiltroTeclas : public QObject {
    Q_OBJECT
public:
    enum class Tipo { Tecla, Nombre };

    FiltroTeclas(std::vector<int> modos, Tipo tipo, QObject* parent = nullptr);

    // Installs a filter on `campo`, owned by it.
    static FiltroTeclas* Instalar(QWidget* campo, std::vector<int> modos, Tipo tipo = Tipo::Tecla);

    const std::vector<int>& Modos() const { return modos_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    char16_t Aplicar(char16_t codigo) const;
    // Inserts `texto` into the line edit as if typed (the modes applied).
    void InsertarFiltrado(QLineEdit* linea, const QString& texto);
    // The text the modes leave of `entrada`; `retrocesoCampo` tells that a
    // Backspace reached the text already in the field.
    QString Filtrar(const QString& entrada, bool& retrocesoCampo) const;

    std::vector<int> modos_;
    Tipo tipo_;
    bool reenviando_ = false;
};

// ---------------------------------------------------------------- controls

// Disables / enables the control; with bColor also sets its background colour
// (see the colour mapping above). A null control is ignored.
void DeshabilitarControl(QWidget* control, bool bColor);
void HabilitarControl(QWidget* control, bool bColor);

// The two background colours of the mapping above.
QColor ColorDeshabilitado();
QColor ColorHabilitado();

// ---------------------------------------------------------------- texts

// `relleno` (whole) repeated (largo - length of texto) times, then texto; a text
// as long as `largo` or longer comes back unchanged (never cut).
QString RellenarIzquierda(const QString& texto, int largo, const QString& relleno = QStringLiteral(" "));

// ---------------------------------------------------------------- links and programs

// Writes the Internet shortcut file at `rutaAcceso` ("[InternetShortcut]",
// "URL=" + address or "URL=MailTo:" + address, CR LF each), opens the address
// with the desktop's handler and removes the file. A file that cannot be written
// or an address no handler takes: a message with the description (information
// icon).
void AbrirEnlace(const QString& direccion, bool bWeb, const QString& rutaAcceso);

// The URL AbrirEnlace opens: mailto:<address> for a mail address; a web address
// without a scheme gets http://.
QUrl UrlEnlace(const QString& direccion, bool bWeb);

// Waits without a time limit until the process ends. False when the process
// cannot be waited for (no such process, not visible to us).
bool EsperarProceso(qint64 pid);

// Registers a program this program started, under the title of its window. The
// caller keeps the QProcess; a destroyed or finished process drops out.
void RegistrarVentana(QProcess* proceso, const QString& titulo);

// Asks the registered program whose window carries `titulo` to close. When the
// request cannot be delivered: "No se pudo cerrar la aplicación" (information
// icon). No such window: nothing happens.
void CerrarVentana(const QString& titulo);

// ---------------------------------------------------------------- back office

// A query that could not run (the connection is closed, the statement is wrong).
// The database's message and the statement have already been shown to the user
// by clsDBAdmin::EjecutarConsulta when this is thrown; the caller only stops what
// it was doing (writes nothing) and need not show it again.
class ErrorConsulta : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the query on the back-office connection (Estado().pcnnLogistica). No row:
// shows `mensajeNoEncontrado` (when not empty) with the critical icon and the
// title "No Found"; false. A row: shows `mensajeEncontrado` (when not empty) with
// the critical icon and the title "Si Found"; true. Throws ErrorConsulta when the
// query cannot run. The second form binds `valores` to the "?" of the statement.
bool ExisteRegistro(const QString& sql, const QString& mensajeNoEncontrado,
                    const QString& mensajeEncontrado);
bool ExisteRegistro(const QString& sql, const QVariantList& valores,
                    const QString& mensajeNoEncontrado, const QString& mensajeEncontrado);

} // namespace teskpos
