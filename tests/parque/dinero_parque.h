#pragma once
// The park's money, as its paper, its desks' files and its back office show it,
// checked after every step of a generated sequence (promesas.h):
//   - every ticket that prints an IGV (quick and full facturas, FADE, their
//     reprints) prints the park's rate (the back office's `parametro` row) times
//     its VALOR VTA, whatever the desk's start saw of the back office;
//   - every Z a desk prints (however its closing went) has in IGV FACTURA and IGV
//     BOLETA the IGV of its period's factura and boleta lines at the park's rate,
//     plus that of the desk's FADE and BADE on paper that no Z of it counted yet:
//     each advance document's IGV in exactly one printed Z of its desk (a Z
//     closed without the back office counts those the desk still held owed, the
//     others wait for its next Z; a closing with the back office answering
//     leaves none waiting);
//   - its TOTAL, NULOS and drawer (CASH-DRW S/. and $) are what its period's
//     rows give;
//   - after a clean closing, the back office's rows of that period give the same
//     TOTAL, NULOS and IGV of its lines, the back office's Z (the closing's Z1
//     summary) the same TOTAL, and each sale line of the desk's closed periods is
//     voided on the back office when, and only when, it is voided at the desk.
// The period of a Z: the rows of the desk's open period (by the watermark of
// its settings row, or the open flag, as its reports take it) after the step
// before the one that printed it.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "parque/parque.h"

namespace parque {

class Dinero {
public:
    explicit Dinero(Parque& parque);

    // Every new ticket and Z of every desk since the last call, checked; then the
    // open period of each desk noted for the next Z. What broke.
    QStringList Revisar();
    // After a clean closing of desk `caja` (its synchronisation finished): its
    // latest Z against the back office's rows and Z, and its voids on both sides.
    QStringList CierreLimpio(size_t caja);

private:
    // What a desk's open period holds, noted after every step.
    struct Periodo {
        QStringList ids;        // its rows' cOperID
        QStringList codigos;    // their sales' cOperCode (the transaction's)
        QStringList paralelas;  // their parallel operations' lines' cOperCode (the operation's code)
        double aperturaSoles = 0;
        double aperturaDolares = 0;
        bool bSinConciliar = false; // the desk has not reconciled since its start
        qint64 finServidor = 0;     // the end of the back office's last closing of the desk
    };
    // The rows of period `p` once a step ran: those it held, followed to their ids
    // when the step reconciled the desk (lines of a copy put back numbered again);
    // of a copy put back, those the back office's closings hold are theirs.
    QStringList IdsTrasElPaso(Caja& c, const Periodo& p);
    // A FADE or BADE on a desk's paper, not yet in a Z of it.
    struct Anticipo {
        QString numero;         // series-number as printed
        bool bFactura = false;
        double igv = 0;         // at the park's rate
    };
    // The latest Z of a desk: its period and what it printed.
    struct Zeta {
        QString archivo;
        QStringList ids;
        double total = 0;
        qint64 nulos = 0;
        double montoNulos = 0;
        double igvFactura = 0;
        double igvBoleta = 0;
        bool bRevisadaEnServidor = false;
    };
    struct Libro {
        QSet<QString> vistos;              // its paper already read
        QSet<QString> anticiposVistos;     // the advance documents counted
        std::vector<Anticipo> anticipos;   // in no Z of it yet
        std::optional<Periodo> periodo;
        std::optional<Zeta> ultimaZ;
    };

    double Tasa();
    Periodo LeerPeriodo(Caja& c);
    QStringList Ticket(Caja& c, Libro& l, const QString& archivo, const QString& texto);
    QStringList Reporte(Caja& c, Libro& l, const QString& archivo, const QString& texto);

    Parque& parque_;
    std::vector<Libro> libros_;
    std::optional<double> tasa_;
};

} // namespace parque
