// A consumption note or a liquidation recorded by a process of its own, so that a
// test can stop it at a chosen point and look at what the stop left.
//   teskpos_corte_venta_futura FOLDER BACK_OFFICE KIND SALE_CODE POINT [DESK]
// FOLDER holds TeskPos.db (with the demo products); printer 2 writes its raw jobs
// into FOLDER/spool2/. BACK_OFFICE is the back office's connection string. KIND is
// "nota" (a note of 2 hot dogs on the FADE of sale code SALE_CODE) or
// "liquidacion" (the liquidation of that document with its live notes). POINT
// names the local statement after which the process is killed, inside the
// recording's transaction:
//   numero       the document number stored in Config_Documento
//   fila         the operation's row in OperacionParalela
//   linea        the note's first product row
//   marca        the first mark of a settled note
//   correlativo  the print correlative
//   pendiente    the ticket owed
//   trabajo      the work owed of the back office's mark
//   impresion    after the commits, while printer 2 takes the ticket (the job it
//                was handed is kept as FOLDER/cortado.prn)
//   mensaje      after the commits, when the first message is shown (the test
//                has another desk hold the next number of a series they share,
//                for the numbering message)
//   ""           none (the recording goes through, or the back office stops it)
// DESK is the desk's code ("05" when not given).
// Exit 0 when the recording went through, 1 when it did not.
#include <QApplication>
#include <QFile>

#include "advance_sales/consumption/nota_consumo.h"
#include "advance_sales/consumption/registro_nota.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/liquidation/registro_liquidacion.h"
#include "core/destino_impresion.h"
#include "support/corte_prueba.h"

using namespace teskpos;

namespace {

// The process dies at the first message.
class DialogosQueMueren final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        prueba::Morir();
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return true; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QString clase = QString::fromLocal8Bit(argv[3]);
    const QString cCodVta = QString::fromLocal8Bit(argv[4]);
    const QString punto = QString::fromLocal8Bit(argv[5]);
    prueba::DialogosConsola dialogos(true);
    DialogosQueMueren alMorir;
    EstablecerDialogos(punto == QLatin1String("mensaje") ? static_cast<IDialogos*>(&alMorir) : &dialogos);
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    if (!prueba::AbrirCarpeta(carpeta))
        return 2;
    if (punto == QLatin1String("impresion")) {
        // Printer 2 is a queue whose program kills this process.
        QFile lp(QDir(carpeta).filePath(QStringLiteral("lp")));
        if (!lp.open(QIODevice::WriteOnly) || lp.write("#!/bin/sh\nfor a; do f=$a; done\ncp \"$f\" \"$(dirname \"$0\")/cortado.prn\"\n"
                                                "kill -9 $PPID\nsleep 5\n") < 0)
            return 2;
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EstablecerProgramaCola(lp.fileName());
        Estado().kPAR_IMPRESORA_ALTERNA = QStringLiteral("\\\\servidor\\corte");
    }
    EstadoPrograma& e = Estado();
    e.psCnnLogistica = QString::fromLocal8Bit(argv[2]);
    e.psCnnCliente = prueba::kCnnSinServidor;
    e.pbClienteFueraLinea = true;
    e.psCaja = argc > 6 ? QString::fromLocal8Bit(argv[6]) : QStringLiteral("05");
    e.psUsuario = QStringLiteral("cajero01");
    e.psTurno = QStringLiteral("01");
    // The desk open in that turn, as its file holds it.
    DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE Configuracion SET cCodiTurno = '01'"), false);
    e.psAlmacen = QStringLiteral("01");
    e.psPorcServ = QStringLiteral("10");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3.742;
    if (!prueba::ArmarCorte(prueba::Disparador(
            punto, {{"fila", "AFTER INSERT ON main.OperacionParalela"},
                    {"linea", "AFTER INSERT ON main.OperacionParalelaProducto"},
                    {"marca", "AFTER UPDATE ON main.OperacionParalela WHEN NEW.cOperTipo = 21"},
                    {"trabajo", "AFTER INSERT ON main.TrabajoPendiente"}})))
        return 2;

    AccesoSupervisor acceso;
    if (clase == QLatin1String("nota")) {
        DocumentoNC d;
        d.NC_cCodVta = cCodVta;
        d.NC_cClienteCode = QStringLiteral("00000002");
        d.NC_DscCliente = QStringLiteral("TORRES VEGA CARLOS");
        d.NC_TotVta = 142.50;
        NotaConsumo n;
        if (!CargarDocumentoNC(n, d))
            return 2;
        n.gfax2.Redimensionar(0);
        const int fila = AgregarFilaNueva(n.gfax2);
        for (const auto& [columna, texto] : {std::pair{kColCodigo, QStringLiteral("17")},
                                             std::pair{kColCantidad, QStringLiteral("2")}}) {
            const ResultadoCelda r = ValidarCeldaNota(n, fila, columna, texto);
            if (!r.bAceptada)
                return 2;
            n.gfax2.Escribir(fila, columna, r.texto);
        }
        SalirDeFilaNota(n, fila);
        return RegistrarNotaConsumo(n, acceso, nullptr).bGrabada ? 0 : 1;
    }
    RegistrarTrabajoLiquidacionVentaFutura();
    Liquidacion l;
    l.cboTipoDocumento3 = 0;
    l.txtTXL[0] = cCodVta;
    if (CmdAdd_Click(l) != CargaLiquidacion::Hecha || l.lvwTX[0].size() != 1)
        return 2;
    return RegistrarLiquidacion(l, acceso, nullptr).bGrabada ? 0 : 1;
}
