#pragma once
// The park under test and its promises, checked after every step of a generated
// sequence (dias_parque.cpp):
//   - no document (kind, series, number) is on paper twice: not by two desks, not
//     twice by one (a number a desk printed after its folder's copy was taken may
//     print again once after the whole folder is put back: what only that copy's
//     journals could have told is gone, as the README says);
//   - a counter of a desk's file never goes back (but where its file was put back);
//   - a start of a file that is not behind writes nothing of its numbering;
//   - the void window's latest document is the desk's latest sale;
//   - a numbering message only where the number below was really taken, and
//     none at all while every desk numbers in series of its own;
//   - after a clean closing each sale line of the desk's closed periods is on
//     the back office once, with the desk's money; after the next start with the
//     back office up, in a Z there;
//   - nothing is owed to the servers after a start with the back office up;
//   - no message shows the cashier SQL; the desk's program never ends by itself;
//   - PRAGMA integrity_check of every desk's file is ok;
//   - the money on the paper, the desks and the back office agrees (dinero_parque.h).
#include <QJsonObject>
#include <QSet>
#include <map>
#include <optional>
#include <vector>

#include "parque/accion_parque.h"
#include "parque/dinero_parque.h"
#include "parque/parque.h"

namespace parque {

struct ModeloCaja {
    bool viva = false;
    Red red = Red::Reenviar;
    bool copia = false;
};

struct Modelo {
    std::vector<ModeloCaja> cajas;
};

class Sistema {
public:
    // The park with its desks started, the park's customer registered at the first
    // desk and two advance documents of it issued there.
    explicit Sistema(const std::vector<Origen>& origenes);

    // An order of a recording on a desk that runs; its answer, after the promises.
    QJsonObject Grabar(size_t caja, QJsonObject orden);
    void Arrancar(size_t caja, bool bLoginLento = false);
    void Salir(size_t caja);
    void CortarAlImprimir(size_t caja, bool bFactura);
    void CortarEnCierre(size_t caja);
    // The power cut while nothing is recorded, and the start that follows.
    void Reiniciar(size_t caja);
    void CambiarRed(size_t caja, Red red);
    void TomarCopia(size_t caja);
    void ReponerCopia(size_t caja, bool bEntera);

    Parque& ElParque() { return parque_; }

    // How many parks were made and how many steps ran, in this process.
    static int Secuencias();
    static int Pasos();

    // At the end of a sequence: what must still have happened (accion_parque.h).
    void Terminar();

private:
    struct Libro {
        std::map<QString, std::pair<QString, qint64>> contadores; // kind -> series, number last seen
        bool bRepuesta = false;           // its file was put back since it last ran
        bool bSinConciliar = false;       // put back, and not started since with the back office up:
                                          // behind what the back office holds of it, for all it knows
        // The numbers a whole folder put back lost, each with how often it may be on
        // paper from this desk: as often as it was when the folder was put back, and
        // once more (put back again, the folder loses the reprint as well).
        std::map<QString, size_t> perdidos;
        // Those of them the back office held when the folder was put back: the desk
        // learns them when it reconciles, and never prints them again from then on.
        QSet<QString> perdidosEnOficina;
        // Those the desk had not learned back yet when its copy was taken: that copy
        // put back (the file alone too) knows none of them again.
        QSet<QString> copiaSinSaber;
        QSet<QString> desdeCopia;         // numbers printed since its copy was taken
        std::optional<QString> ultimaVenta; // its latest sale ("01/005-7"), when known
        QSet<QString> enviadas;           // its lines clean closings sent since its last start
        int nUltimoCierreLimpio = -1;      // the step of its last clean closing
    };

    // Every promise after a step; fails the sequence (RC_FAIL) with what broke.
    void Revisar(const QString& paso);
    QStringList RevisarPapel();
    QStringList RevisarContadores(size_t caja);
    QStringList RevisarCierre(size_t caja);
    void Anotar(size_t caja, const QJsonObject& respuesta, QStringList& fallas, const QString& orden = {});

    Parque parque_;
    Dinero dinero_; // the money's promises (dinero_parque.h)
    std::vector<Libro> libros_;
    QSet<QString> papelAntes_; // the numbers on paper before the step
    std::map<QString, int> repetidoDesde_; // a number of a shared series two desks printed: since which step
    Acciones acciones_;                    // what must still work
};

} // namespace parque
