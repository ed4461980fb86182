// An operation of the full sales screen recorded by a process of its own, so
// that a test can stop it at a chosen point and look at what the stop left.
//   teskpos_corte_full FOLDER PORT POINT
// FOLDER holds TeskPos.db; PORT is where printer 1's ticket goes (a printer port
// name, e.g. "cups:corte", whose program the test may have replaced by one that
// kills this process); printer 2 writes into FOLDER/spool2. POINT names the
// statement of the recording after which the process is killed, inside the
// recording's transaction:
//   numero       the document number stored in Config_Documento
//   fila         the first product row of the sale
//   dinero       the sale's money row
//   marca        the first mark of a LIQPAD on an operation it settles
//   correlativo  the print correlative
//   pendiente    the ticket owed
//   liquidacion  none inside it: a LIQPAD is recorded, and the process is killed
//                right after it (before the sales document that completes it)
//   ""           none (the operation goes through, or the printer's program stops it)
// A POINT of "marca" or "liquidacion" records a LIQPAD that settles the PADE 101
// and its note 103 (the test puts them there); any other records a cash sale of
// two lines.
// Exit 0 when the operation was recorded and its ticket handed over, 1 when it
// was not recorded.
#include <QApplication>

#include "core/destino_impresion.h"
#include "sales/full/liquidacion_full.h"
#include "sales/full/registro_full.h"
#include "sales/full/venta_full_prueba.h"
#include "support/corte_prueba.h"
#include "support/venta_prueba.h"

using namespace teskpos;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    prueba::DialogosConsola dialogos(false);
    EstablecerDialogos(&dialogos);
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const QString punto = QString::fromLocal8Bit(argv[3]);
    if (!prueba::AbrirCarpeta(carpeta))
        return 2;
    EstadoPrograma& e = Estado();
    prueba::CajaDeVenta(QStringLiteral("01"));
    e.pnFlagCortaPapel = 1;
    // No server.
    e.psCnnLogistica = prueba::kCnnSinServidor;
    e.psCnnCliente = prueba::kCnnSinServidor;
    EstablecerProgramaCola(QDir(carpeta).filePath(QStringLiteral("lp")));
    DBAdmin().EjecutarSentencia(e.pcnnLocal, QStringLiteral("UPDATE Configuracion SET GAVETA='N', PuertoPrinter=?"),
                                {QString::fromLocal8Bit(argv[2])}, true);
    if (!prueba::ArmarCorte(prueba::Disparador(
            punto, {{"fila", "AFTER INSERT ON main.Operacion WHEN NEW.cProdCode <> 0"},
                    {"dinero", "AFTER INSERT ON main.Operacion WHEN NEW.cProdCode = 0"},
                    {"marca", "AFTER UPDATE ON main.OperacionParalela WHEN NEW.cOperCode = 101"}})))
        return 2;

    VentaFull v;
    if (punto == QLatin1String("marca") || punto == QLatin1String("liquidacion")) {
        v = prueba::OperacionFull(kTipoLIQPAD);
        v.txtTXL[0] = QStringLiteral("000101");
        AgregarLiquidacion(v, 0);
    } else {
        v = prueba::OperacionFull(kTipoEfectivo);
        prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
        prueba::LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3);
        CalculaTotales(v);
    }
    const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
    if (r.bGrabada && punto == QLatin1String("liquidacion"))
        prueba::Morir();
    return r.bGrabada ? 0 : 1;
}
