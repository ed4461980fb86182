#pragma once
// What a desk of the park must still be able to do, checked beside the promises of
// what must never happen (promesas.h):
//   - a void of a live sale of the open period, on a desk whose file was never put
//     back, is never refused: with the back office answering or not, after any
//     number of starts;
//   - a recording on an open desk is never refused for want of the back office
//     (the sales of both screens, O/C and card vouchers included, withdrawals):
//     the desk records it and owes the back office;
//   - the reprint window prints the latest sale or parallel document it offers,
//     writing nothing of the desk's numbering or rows;
//   - a notice a step left for the supervisor (AvisoTrabajo) is shown once, to a
//     logged-in session, and leaves the desk's list only once shown.
// And which numbers the back office holds, for the allowance of a folder put back
// whole (promesas.cpp).
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "parque/parque.h"

namespace parque {

// Whether the back office holds the document "kind/series-number" (any desk's).
bool EnLaOficina(Parque& parque, const QString& clave);

// Whether the back office holds, among the rows `caja` sent, the sale or parallel
// operation of the document "kind/series-number".
bool EnLaOficinaDe(Parque& parque, const QString& clave, const QString& caja);

// Which kinds a document's number follows in its series: a boleta (any screen's)
// and a factura of the quick screen are numbered by the quick screen's shared
// counter, which numbers facturas and boletas in one sequence; every other
// document by its kind's own counter.
QStringList TiposDeSuContador(const QString& tipo, const QString& orden);

// The file where a desk's program writes every message it shows, as it shows it,
// and the marks of its starts and logins (outside its program folder: a folder
// put back keeps it).
QString ArchivoMensajes(const Caja& caja);

// Whether a closing ran while the order did (an unfinished one finished before it,
// or resumed once the back office answered): the period closed.
bool CerroDuranteLaOrden(const QJsonObject& respuesta);

class Acciones {
public:
    explicit Acciones(size_t cajas)
        : cajas_(cajas)
    {
    }

    // After an order's answer on a running desk.
    void TrasOrden(Caja& caja, size_t i, const QString& orden, const QJsonObject& r, QStringList& fallas);
    // After a start, a stop between a print and its note, a file put back.
    void TrasArranque(size_t i) { (void)i; }
    void TrasCorte(size_t i) { cajas_[i].ventaViva.reset(); }
    void TrasReposicion(size_t i);
    // After every step: the notices.
    QStringList Revisar(Parque& parque);
    // At the end of a sequence: every notice still listed on a running desk is
    // shown within the program's own periodic check.
    QStringList Terminar(Parque& parque);

private:
    struct Caja_ {
        bool bRepuesta = false;               // its file was put back once
        std::optional<QString> ventaViva;      // its latest sale of the open period, live
        QMap<qint64, QString> avisos;          // notices listed, not shown yet
        QMap<QString, int> avisosVistos;       // notices' lines listed (in how many notices)
    };
    struct Mostrados {
        QMap<QString, int> veces;              // notice's line -> times shown in a message
        QStringList antesDeEntrar;             // notices' lines shown before a login
    };
    Mostrados LeerMostrados(const Caja& caja) const;
    QStringList RevisarAvisos(Caja& caja, size_t i);

    std::vector<Caja_> cajas_;
};

} // namespace parque
