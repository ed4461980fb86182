// The closing's Z1 report printed by a process of its own, killed at a chosen
// point, so that a test can resume it and look at what the printer got.
//   teskpos_corte_reporte FOLDER POINT
// FOLDER holds TeskPos.db (the desk of the cash-report tests); printer 2 writes
// its raw jobs into FOLDER/cola2/ (one file per block). POINT:
//   pausa1   killed in the wait after the first block
//   ultima   killed in the wait after the last block
//   guardar  killed as the report is kept for printing (before its count commits)
//   ""       not killed
// Exit 0 when the report printed, 1 when it did not.
#include <QApplication>
#include <QDir>
#include <QSqlDriver>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "mainwin/principal.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_x1z1.h"

using namespace teskpos;

namespace {

class DialogosConsola final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

class Principal final : public IVentanaPrincipal {
public:
    void ProcesoCaja(bool) override {}
    void HabilitarBotonesCaja(bool) override {}
    void HabilitarSincronizarDiaAnterior(bool) override {}
};

void Morir(sqlite3_context*, int, sqlite3_value**)
{
    std::fflush(nullptr);
    std::raise(SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    DialogosConsola dialogos;
    EstablecerDialogos(&dialogos);
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const QString punto = QString::fromLocal8Bit(argv[2]);
    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    if (!DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return 2;
    // The desk of the cash-report tests, with no back office.
    e.psCaja = QStringLiteral("001");
    e.psAlmacen = QStringLiteral("01");
    e.psTurno = QStringLiteral("02");
    DBAdmin().EjecutarSentencia(e.pcnnLocal, QStringLiteral("UPDATE Configuracion SET cCodiTurno = '02'"), false);
    e.psUsuario = QStringLiteral("cajero");
    e.pnIGV = 0.18;
    e.psPorcServ = QStringLiteral("10");
    e.psSerieImpresora1 = QStringLiteral("NS-0001");
    e.pnFlagCortaPapel = 1;
    e.pnFlagCortaPapelALT = 1;
    e.kPAR_IMPRESORA_ALTERNA = QDir(carpeta).filePath(QStringLiteral("cola2")) + QLatin1Char('/');
    e.psCnnLogistica = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.psCnnCliente = e.psCnnLogistica;

    const QVariant manejador = e.pcnnLocal.Bd().driver()->handle();
    sqlite3* bd = *static_cast<sqlite3* const*>(manejador.data());
    sqlite3_create_function(bd, "morir", 0, SQLITE_UTF8, nullptr, &Morir, nullptr, nullptr);
    if (punto == QLatin1String("guardar")
        && !DBAdmin().EjecutarSentencia(e.pcnnLocal,
                                        QStringLiteral("CREATE TEMP TRIGGER corte AFTER INSERT ON main.ReporteEnImpresion"
                                                       " BEGIN SELECT morir(); END"),
                                        true))
        return 2;
    int pausas = 0;
    EstablecerPausaImpresion([&](int) {
        ++pausas;
        if (punto == QLatin1String("pausa1") && pausas == 1)
            Morir(nullptr, 0, nullptr);
        if (punto == QLatin1String("ultima")) {
            clsRecordset rs;
            if (DBAdmin().EjecutarConsulta(e.pcnnLocal,
                                           QStringLiteral("SELECT nEnviados, nBloque FROM ReporteEnImpresion WHERE cClave = 'Z1'"),
                                           rs)
                && !rs.Vacio() && rs.Valor(0, QStringLiteral("nEnviados")).toInt() > rs.Valor(0, QStringLiteral("nBloque")).toInt())
                Morir(nullptr, 0, nullptr);
        }
    });

    RegistrarReportesCaja();
    Principal principal;
    principal.iIntentoReporte = 1;
    return ReporteZ1Cierre(principal) ? 0 : 1;
}
