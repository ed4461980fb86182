// One desk in a process of its own, for the runs of many desks at once against
// one back office (the ten-desk test and scripts/bench-sincro): it makes its
// program folder and local database, starts as the program starts (its numbers
// caught up and the start-up synchronisation), records its sales through the
// quick screen's recording, says it is ready, waits for the signal, and then
// closes the day from the Z1 report on (the report with its snapshot, then the
// last step, which synchronises).
//
//   teskpos_caja_sincro FOLDER BACK_OFFICE DESK SALES SIGNAL_FILE [END_FILE]
//
// BACK_OFFICE is the back office's connection string; SALES the number of quick
// sales (two lines each). Prints "listo" once the sales are recorded, waits until
// SIGNAL_FILE exists, and prints "fin <start> <end> <run's start> <run's end>
// <run finished 0/1>" (milliseconds since the epoch: the closing, and the
// synchronisation run within it) when the closing has ended, then every message
// the closing showed, one per line, after "mensaje: ". The printer's pause after
// each report block is left out (a printer that takes the job at once). Exit 0
// when the run finished and the closing showed nothing but its own closing
// message; 3 when it did not; 2 when the desk could not be made or its start
// showed a message. With END_FILE the desk stays until that file exists before it
// ends (so that the desks that finished first do not end their processes while
// the others still close). Before saying it is ready the desk shows a window, as
// a desk at work has its windows up.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <cstdio>

#include "avisos_qpa.h"
#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/arranque.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "reports/cash/registro.h"
#include "sales/quick/registro_venta.h"
#include "sync/sincronizacion.h"
#include "core/utilidades.h"

using namespace teskpos;

namespace {

// Messages are kept; questions are answered Yes (none is expected).
class DialogosGuardados final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override { mensajes << texto; }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return true; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QStringList mensajes;
};

class Principal final : public IVentanaPrincipal {
public:
    void ProcesoCaja(bool) override {}
    void HabilitarBotonesCaja(bool) override {}
    void HabilitarSincronizarDiaAnterior(bool) override {}
};

const QString kMensajeCierre = QStringLiteral("Se han cerrado todas las operaciones.");

bool Ejecutar(const QString& sql)
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), sql, true);
}

} // namespace

int main(int argc, char** argv)
{
    FijarZonaHoraria();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    banco::SilenciarAvisosPlataforma();
    QApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: teskpos_caja_sincro FOLDER BACK_OFFICE DESK SALES SIGNAL_FILE\n");
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const QString caja = QString::fromLocal8Bit(argv[3]);
    const int ventas = QString::fromLocal8Bit(argv[4]).toInt();
    const QString senal = QString::fromLocal8Bit(argv[5]);
    DialogosGuardados dialogos;
    EstablecerDialogos(&dialogos);

    // The program folder with its local database.
    QDir().mkpath(carpeta + QStringLiteral("/spool1"));
    QDir().mkpath(carpeta + QStringLiteral("/spool2"));
    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    QFile::remove(e.psRutaBDLocal);
    QFile(e.psRutaBDLocal).open(QIODevice::WriteOnly);
    if (!DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return 2;
    for (const char* script : {"db/local/schema.sql", "db/local/seed.sql"})
        if (!DBAdmin().EjecutarScript(CnnLocal(), QStringLiteral(TESKPOS_SOURCE_DIR "/") + QString::fromLatin1(script)))
            return 2;
    if (!Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA = 'N', sImpresora = '%1/spool1/', sImpresoraAlterna = '%1/spool2/',"
                                 " nFlagCortaPapel = 1, nFlagCortaPapelALT = 1")
                      .arg(carpeta))
        || !Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('%1', 3.75)")
                         .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))
        || !Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd,"
                                    " nActivo) VALUES ('01', 7, 'ENTRADA ADULTO', 'ENT ADULTO', 20.5, 1, 1),"
                                    " ('01', 13, 'GASEOSA PERSONAL', 'GASEOSA', 3.75, 1, 1)")))
        return 2;
    LeerConfiguracionImpresoras();
    e.psCaja = caja;
    e.psAlmacen = QStringLiteral("01");
    e.psUsuario = QStringLiteral("admin");
    e.psCodigoPerfil = QStringLiteral("1");
    e.psTurno = QStringLiteral("01");
    // The desk open in that turn, as its file holds it.
    DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE Configuracion SET cCodiTurno = '01'"), false);
    e.psPorcServ = QStringLiteral("10");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3.75;
    e.pnPuntImpo = 10;
    e.pnPuntCant = 1;
    e.psCnnLogistica = QString::fromLocal8Bit(argv[2]);
    e.psCnnCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.pbClienteFueraLinea = true;
    RegistrarSincronizacion();
    RegistrarReportesCaja();
    // The printer's pause after each report block is the printer's, not the back
    // office's: it is left out, as a printer that takes the job at once.
    EstablecerPausaImpresion([](int) {});
    ResultadoSincronizacion corrida;
    qint64 inicioCorrida = 0;
    qint64 finCorrida = 0;
    Cierre().Sincronizar = [&] {
        inicioCorrida = QDateTime::currentMSecsSinceEpoch();
        corrida = Sincronizar(0);
        finCorrida = QDateTime::currentMSecsSinceEpoch();
        return corrida.bTerminada;
    };

    // The program's start: the desk's numbers caught up with the back office and
    // the start-up synchronisation (with the masters), as every desk starts its day.
    RecuperarNumeracionAlIniciar();
    SincronizarAlIniciar();
    if (!dialogos.mensajes.isEmpty()) {
        std::fprintf(stderr, "start-up: %s\n", dialogos.mensajes.join(QLatin1Char('|')).toLocal8Bit().constData());
        return 2;
    }

    // The day's sales.
    for (int i = 0; i < ventas; ++i) {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        LineaVenta entrada;
        entrada.sAlmaCode = QStringLiteral("01");
        entrada.nProdCode = 7;
        entrada.sDescripcion = QStringLiteral("ENT ADULTO");
        entrada.nCantidad = 1 + i % 3;
        entrada.nPrecioUnit = 20.5;
        entrada.sCanje = QStringLiteral("NO");
        entrada.sServicio = QStringLiteral("NO");
        LineaVenta gaseosa = entrada;
        gaseosa.nProdCode = 13;
        gaseosa.sDescripcion = QStringLiteral("GASEOSA");
        gaseosa.nPrecioUnit = 3.75;
        gaseosa.nCantidad = 1;
        v.lineas = {entrada, gaseosa};
        if (!RegistrarVentaRapida(v).bGrabada) {
            std::fprintf(stderr, "sale %d not recorded: %s\n", i, dialogos.mensajes.join(QLatin1Char('|')).toLocal8Bit().constData());
            return 2;
        }
    }
    dialogos.mensajes.clear();
    {
        QWidget ventana;
        QLabel rotulo(QStringLiteral("Caja %1").arg(caja), &ventana);
        ventana.show();
        QApplication::processEvents();
        ventana.grab();
    }
    std::printf("listo\n");
    std::fflush(stdout);
    while (!QFile::exists(senal))
        QThread::msleep(2);

    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    Principal principal;
    const bool reporte = Cierre().ReporteZ1(principal);
    const bool cerrada = reporte && BlanqueaTransacciones(principal);
    const qint64 fin = QDateTime::currentMSecsSinceEpoch();
    std::printf("fin %lld %lld %lld %lld %d\n", static_cast<long long>(inicio), static_cast<long long>(fin),
                static_cast<long long>(inicioCorrida), static_cast<long long>(finCorrida), corrida.bTerminada ? 1 : 0);
    bool limpio = cerrada && corrida.bTerminada;
    for (const QString& m : std::as_const(dialogos.mensajes)) {
        std::printf("mensaje: %s\n", m.simplified().toLocal8Bit().constData());
        if (m != kMensajeCierre)
            limpio = false;
    }
    std::fflush(stdout);
    if (argc > 6) {
        const QString fin = QString::fromLocal8Bit(argv[6]);
        while (!QFile::exists(fin))
            QThread::msleep(2);
    }
    DetenerServidores();
    return limpio ? 0 : 3;
}
