#pragma once
// What lies beside the desk's file and tells what the desk has printed, so that a
// file put back from an older copy is known for one without the back office:
//
//  - the journal of printed tickets (TicketsAtendidos.log, tickets_pendientes.h):
//    the origin, code, document kind, series and number of every ticket printed
//    in the last kNotaTicketDias days; and the journal of prints
//    (TicketsEnImpresion.log), the same of each ticket whose print began since
//    the last start (and of those still owed, and of those whose print began,
//    never noted, that the file has no row of);
//  - the journal of closings (CierresCaja.log), one line for each Z1 and Z report
//    counted and each period closed, appended and synced to the disk once the
//    closing's step has committed (a line is never written for a count that did
//    not happen; a stop between the commit and the line loses that line, and the
//    next step's line says as much again), each ending with the desk's code:
//        Z1     <tab> IdZ <tab> Z1 number <tab> printer 2's accumulated total
//               <tab> first line id <tab> last line id <tab> first parallel code
//               <tab> last parallel code <tab> desk
//        Z      <tab> Z number <tab> printer 1's accumulated total <tab> desk
//        CIERRE <tab> last line id <tab> last parallel code <tab> printer 1's print
//               correlative <tab> printer 2's <tab> desk
//    Lines of another desk (a folder copied from it) are left out, and said in the
//    day's log; lines without a desk (written by earlier versions) are the desk's.
//    A few lines a day: it is kept whole.
//
// The readers give the highest of each: a file whose own figures are below them
// is older than what the desk printed.
//
// A line cut short (a stop or a full disk while it was written: the next line is
// written on a line of its own, so it may lie anywhere) is the beginning of a line
// and counts for the fields it holds. A journal of printed tickets or of
// closings with NUL bytes (a file zero-filled by a crash or a bad copy) or a line
// that is none of its lines is damaged: it is read for the lines that can be
// read, and it counts as unreadable - what the damaged lines held is not known.
// The day's log says so once a run, and so does the start: the journal of
// printed tickets through its start message (tickets_pendientes.h), the journal
// of closings through a notice for the supervisor. (The journal of prints is read
// otherwise: a damaged line leaves each ticket owed it may have named as one that
// may have printed, tickets_pendientes.h.) A journal whose last lines were lost
// cannot be told from a whole one.
//
// And what lies outside the program folder: the desk's record of how far its file
// had gone (RutaRegistroAvance: under the user's data folder, one for each
// program folder and desk), rewritten whole at each step of a closing (the
// highest of each figure) and, by each reconciliation with the back office, to
// the file's own figures, noted then as verified. A program folder put back whole
// (its journals with it) leaves it where it was: a file behind it is a copy put
// back. A record that is missing, never verified or cannot be read says nothing
// of the program folder: whether it was put back is not known until the desk
// reconciles.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace teskpos {

// A journal beside the file as read: its lines in order (blank ones left out, the
// line's end cut), a line cut short among them. When it is damaged, `sDano` says
// where ("dañado: ...") and the lines are those that could be read.
struct DiarioLeido {
    QStringList lineas;
    QString sDano;
};

// Whether `nota` is a ticket's note as the journals write it, or its beginning (a
// line cut short): text with no control character but tabs, its origin a few
// capital letters, its code and number digits.
bool EsNotaTicket(const QByteArray& nota);

// The journal of printed tickets read; an empty one when there is none.
// std::nullopt when it is there but cannot be opened (the daily log says why).
std::optional<DiarioLeido> LeerDiarioTickets();

// The start message of a journal of printed tickets that is damaged (`dano`):
// which tickets printed is not known.
QString MensajeDiarioTicketsDanado(const QString& dano);

// The highest document numbers and operation codes of the printed tickets.
struct NumerosImpresos {
    // "kind|series" (e.g. "02|005") -> the highest number printed.
    std::map<QString, qint64> documentos;
    qint64 nCodigoVenta = 0;    // the highest cOperCode of Operacion printed (sales, their voids)
    qint64 nCodigoParalela = 0; // of OperacionParalela (parallel operations, their voids)
    QString sDano;              // the journal is damaged: where (the figures are those of the lines read)
};

// The journal of printed tickets read, with the tickets whose print began that
// the journal of prints marks (their note may never have been written: a stop
// as the printer took them); an empty one when there is neither. std::nullopt
// when the journal is there but cannot be opened (the daily log says why) and the
// journal of prints marks nothing.
std::optional<NumerosImpresos> LeerNumerosImpresos();

// The key of a kind and series in NumerosImpresos::documentos.
QString ClaveSerieImpresa(const QString& sTipoDoc, const QString& sSerie);

// The highest of the closings the desk counted.
struct CierresImpresos {
    qint64 nIdZ = 0;
    qint64 nCodigoZ1 = 0;
    double nAcumuladoZ1 = 0; // with the highest Z1 number
    qint64 nCodigoZ = 0;
    double nAcumuladoZ = 0;  // with the highest Z number
    qint64 nFinLinea = 0;    // the last line id of a closed period
    qint64 nFinParalela = 0; // the last parallel code of a closed period
    qint64 nCorrelativo1 = 0; // the print correlatives when a period closed
    qint64 nCorrelativo2 = 0;
    QString sDano;            // the journal is damaged: where (the figures are those of the lines read)
    int nPropias = 0;         // lines of this desk (those without a desk among them)
    int nAjenas = 0;          // lines of another desk, left out
    QString sOtraCaja;        // that desk

    bool Vacio() const { return nIdZ == 0 && nCodigoZ1 == 0 && nCodigoZ == 0 && nFinLinea == 0 && nFinParalela == 0; }
    // Only another desk's closings: nothing says which closings this desk counted.
    bool SoloDeOtraCaja() const { return nAjenas > 0 && nPropias == 0; }
};

// The journal of closings read, this desk's lines (Estado().psCaja); an empty one
// when there is none. std::nullopt when it is there but cannot be opened (the
// daily log says why, and so does `motivo`). Once a run, a journal that cannot be
// opened or is damaged is left as a notice for the supervisor
// (AvisoDiarioCierresIlegible).
std::optional<CierresImpresos> LeerCierresImpresos(QString* motivo = nullptr);

// The notice of a journal of closings that cannot be read (`motivo`).
QString AvisoDiarioCierresIlegible(const QString& motivo);

// The lines of the journal of closings (after the step's commit). A line that
// cannot be written is said in the daily log; the closing goes on.
void AnotarZ1Impreso(qint64 nIdZ, qint64 nCodigoZ1, double nAcumuladoZ1, qint64 nIni, qint64 nFin, qint64 nIniP,
                     qint64 nFinP);
void AnotarZImpreso(qint64 nCodigoZ, double nAcumuladoZ);
void AnotarPeriodoCerrado(qint64 nFinLinea, qint64 nFinParalela, qint64 nCorrelativo1, qint64 nCorrelativo2);

// Where the journal of closings lives (the program's folder).
QString RutaDiarioCierres();

class clsConexion;

// How far the desk's file had gone: its closings (the figures the journal of
// closings holds the highest of).
struct AvanceCaja {
    qint64 nIdZ = 0;
    qint64 nCodigoZ1 = 0;
    qint64 nCodigoZ = 0;
    qint64 nFinLinea = 0;    // the last line id of a closed period
    qint64 nFinParalela = 0; // the last parallel code of a closed period
};

// The file's own figures; std::nullopt when they cannot be read.
std::optional<AvanceCaja> AvanceDelArchivo();

// The record outside the program folder, as read.
struct RegistroAvance {
    enum class Lectura { Ausente, Ilegible, Leido };
    Lectura lectura = Lectura::Ausente;
    AvanceCaja avance;
    bool bVerificado = false; // written by a reconciliation with the back office
    QString sMotivo;          // Ilegible: why
    // It says how far the file had gone: a file not behind it was not put back.
    bool Conocido() const { return lectura == Lectura::Leido && bVerificado; }
};
RegistroAvance LeerRegistroAvance();
QString RutaRegistroAvance();
// A reconciliation is done: the record takes the file's figures, verified. A
// record that cannot be written is said in the daily log.
void AnotarAvanceConciliado();

// The note in the desk's file that it is a copy put back (Configuracion.bCopiaRepuesta:
// it is older than what the desk printed or than its record outside the folder),
// made on `cnn` (inside its transaction when one is open). The reconciliation
// counts it whatever the numbers say, and clears it once it is done. False when
// the statement failed.
bool NotarCopiaRepuesta(clsConexion& cnn);
// The file carries that note (false when it cannot be read).
bool CopiaRepuestaNotada();

// What this run's start knew of the desk's file, before it reconciled: whether
// its record outside the program folder said how far it had gone, and the file's
// largest line id then (EstadoPrograma::pnLineaAlIniciar). Set by the start.
void NotarArranqueCaja(const RegistroAvance& registro, qint64 nLineaAlIniciar);
// Why that record did not say how far the file had gone at this run's start, in
// the cashier's words; empty when it did.
QString MotivoAvanceDesconocido();

// Why a void of a sale (its first line `primera`) of the open period waits for the
// desk to reconcile with the back office, in the cashier's words; std::nullopt
// when it need not wait. It waits only for a sale a closing of the back office
// may have counted, while the desk has not reconciled in this run: a sale the file
// held at the start (one recorded since is in no closing: nothing of the desk goes
// up before it reconciles) of a file known for a copy put back
// (kMensajeVentaCopiaSinConciliar), or of a file whose record outside the program
// folder did not say at the start how far it had gone
// (MensajeVentaAnteriorSinRegistro). A desk never put back, its record read at
// the start, waits for nothing.
std::optional<QString> EsperaAnulacionVenta(qint64 primera);
inline const QString kMensajeVentaCopiaSinConciliar =
    QStringLiteral("La base de datos de la caja es una copia repuesta que aún no se puso al día con el servidor central:"
                   " esta venta puede estar ya contada en un cierre del servidor. Se podrá anular cuando la caja se ponga"
                   " al día con el servidor central.");
// The sale was held at the start and the record outside the folder could not say
// whether the folder was put back: `motivo` says why (missing, never verified,
// unreadable).
QString MensajeVentaAnteriorSinRegistro(const QString& motivo);

} // namespace teskpos
