#pragma once
// What lies beside the desk's file and tells what the desk has printed, so that a
// file put back from an older copy is known for one without the back office:
//
//  - the journal of printed tickets (TicketsAtendidos.log, tickets_pendientes.h):
//    the origin, code, document kind, series and number of every ticket printed
//    in the last kNotaTicketDias days; and the journal of prints
//    (TicketsEnImpresion.log), the same of each ticket whose print began since
//    the last start (and of those still owed);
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

} // namespace teskpos
