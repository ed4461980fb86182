// A quick sale recorded by a process of its own, so that a test can stop it at a
// chosen point and look at what the stop left behind.
//   teskpos_corte_venta FOLDER PORT [cola|colgada] [gaveta] [factura] [arranque]
// FOLDER holds TeskPos.db; PORT is where the ticket goes (a printer port name, e.g.
// "cups:corte", whose program the test may have replaced by one that kills this
// process). Exit 0 when the sale was recorded and its ticket handed over, 1 when
// the sale was not recorded. With "cola" the ticket goes through the print queue,
// as in the program, and the process waits for it. With "colgada" the ticket goes
// through the print queue and the window's thread waits until the queue's worker
// is done with it, says "cola vacia" on the standard output and then hangs (no
// event is processed, so the outcome of the print never reaches it) until the
// test kills the process. With "gaveta" the sale opens the drawer (an EPSON
// pulse to the same port) before its ticket. With "factura" the sale carries a
// RUC (a factura). With "arranque" the start's look at the tickets owed and at
// the journals beside the file runs first, as a desk's run starts.
#include <QApplication>
#include <QDir>
#include <QThread>
#include <cstdio>

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/destino_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "sales/quick/registro_venta.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

// Messages go to the standard error output; questions are answered No.
class DialogosConsola final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    }
    bool PreguntaSiNo(const QString& texto, const QString&, IconoMensaje, RespuestaDefecto) override
    {
        std::fprintf(stderr, "? %s\n", texto.toLocal8Bit().constData());
        return false;
    }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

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
    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    if (!DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return 2;
    prueba::CajaDeVenta(QStringLiteral("01"));
    e.pnFlagCortaPapel = 1;
    // No server: a closed port, known at once.
    e.psCnnLogistica = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.psCnnCliente = e.psCnnLogistica;
    EstablecerProgramaCola(QDir(carpeta).filePath(QStringLiteral("lp")));
    QStringList opciones;
    for (int i = 3; i < argc; ++i)
        opciones << QString::fromLocal8Bit(argv[i]);
    const QString gaveta = opciones.contains(QStringLiteral("gaveta")) ? QStringLiteral("S") : QStringLiteral("N");
    DBAdmin().EjecutarSentencia(e.pcnnLocal,
                                QStringLiteral("UPDATE Configuracion SET GAVETA=?, PRINTER='EPSON', PuertoPrinter=?"),
                                {gaveta, QString::fromLocal8Bit(argv[2])}, true);

    if (opciones.contains(QStringLiteral("arranque")))
        AnunciarTicketsPendientes();

    VentaRapida v;
    TomarDatosCaja(v);
    v.iTipoVenta = kVentaCash;
    v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15)};
    if (opciones.contains(QStringLiteral("factura")))
        v.sRuc = QStringLiteral("20512345678");
    const QString modo = opciones.contains(QStringLiteral("colgada")) ? QStringLiteral("colgada")
                         : opciones.contains(QStringLiteral("cola"))  ? QStringLiteral("cola")
                                                                      : QString();
    const bool bCola = !modo.isEmpty();
    EstablecerImpresionDiferida(bCola);
    const ResultadoVentaRapida r = RegistrarVentaRapida(v);
    if (modo == QLatin1String("colgada")) {
        EsperarColaVacia();
        std::printf("cola vacia\n");
        std::fflush(stdout);
        for (;;)
            QThread::msleep(50);
    }
    if (bCola)
        EsperarImpresiones();
    return r.bGrabada ? 0 : 1;
}
