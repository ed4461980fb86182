#pragma once
// The run-wide state of the program: one home for what start-up, the login, the
// main window, the cash opening, the reports and the settings windows set and
// every subsystem reads. Reach it through Estado().
#include <QString>
#include <QStringList>

#include "core/clsDBAdmin.h"

namespace teskpos {

class clsListAdmin;

struct EstadoPrograma {
    // Program folder (the executable's folder, or the folder a test set up).
    QString psRutaApp;

    // Connections and services.
    clsDBAdmin pclsDBAdmin;
    clsConexion pcnnLocal;
    clsConexion pcnnLogistica;
    clsConexion pcnnCliente;
    QString psCnnLogistica;
    QString psCnnCliente;
    QString psUsuarioLogistica;
    QString psPasswordLogistica;
    QString psBaseDatosLogistica;
    QString psServidorLogistica;
    QString psRutaConfig;
    QString psRutaBDLocal;
    QString psFORMATO_FECHA_SQL_SERVER_INS;
    bool pbClienteEnLinea = false;
    bool pbClienteFueraLinea = false;
    bool pbSincronizaMaestros = false;
    bool pbOmitirCabeceraZ1 = false;
    QString psIdZ1;
    // The desk has reconciled its numbers with the back office in this run, and
    // when the last try failed (core/conciliacion.h; 0: none failed).
    bool pbIdentidadConciliada = false;
    qint64 pnFalloConciliacionMs = 0;
    bool pbFalloConciliacionAvisado = false; // the supervisor was told of a failure in this run
    // The desk's largest line id when this run started (0 before a start): a sale
    // up to it may be one a closing of the back office holds, until the desk has
    // reconciled in this run, when the file may have been put back from a copy
    // (core/marcas_caja.h: EsperaAnulacionVenta).
    qint64 pnLineaAlIniciar = 0;
    // The desk's own notices for the supervisor not shown yet, by kind
    // (core/trabajos_pendientes.h: AvisoCaja).
    QList<std::pair<QString, QString>> avisosCaja;

    // User and desk.
    QString psUsuario;
    QString psCodigoPerfil;
    QString psPasswordUsuario;
    QString psCaja;
    QString psAlmacen;
    QString psPorcServ;
    QString psTurno;
    double pnTipoCambio = 0;
    double pnIGV = 0;

    // Printers and tickets.
    QString kPAR_IMPRESORA;
    QString kPAR_IMPRESORA_ALTERNA;
    short pnFlagCortaPapel = 0;
    short pnFlagCortaPapelALT = 0;
    QString psSerieImpresora1;
    QString psSerieImpresora2;
    QStringList paCabeceraImpresion;
    QString psSerieBoleta;
    QString psSerieFactura;
    QString psPuertoPrint;

    // Loyalty rule of the sales screens.
    int pnImpoMaxi = 0;
    int pnPuntImpo = 0;
    int pnPuntCant = 0;

    // Card payments of the full sales screen.
    bool pbPagoConfirmado = false;

    // Configuration keys that belong to start-up alone.
    QString psRutaBDCliente;
    QString psCOpeB;
    QString psCOpeF;
    QString psNC;
    QString psOC;
    QString psPADE;
    QString psPADV;
    QString psLIQ;
    QString psDFlag;
    QString psServidorSQL;
    QString psUserSQL;
    QString psPwdUserSQL;
    QString psBaseDatosSQL;
    QString psIdionaSQLServer;
};

// The one instance of the run.
EstadoPrograma& Estado();

// Short names for the two objects every data step uses.
inline clsDBAdmin& DBAdmin() { return Estado().pclsDBAdmin; }
inline clsConexion& CnnLocal() { return Estado().pcnnLocal; }

// Back to the values before anything set them (closes the connections). Tests use
// it between cases; a new run of start-up does not need it.
void ReiniciarEstado();

} // namespace teskpos
