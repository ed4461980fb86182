// Advance boletas issued by a process of its own, so that a test can stop it at a
// chosen point, or run two desks at once, and look at what was left.
//   teskpos_corte_anticipo FOLDER BACK_OFFICE DESK COUNT [POINT]
// FOLDER holds TeskPos.db (with the demo products); its raw tickets go into
// FOLDER/spool/. BACK_OFFICE is the back office's connection string. DESK is the
// desk's code. COUNT boletas are issued one after the other (2 x product 2 and
// 1 x product 17 each). Exit 0 when every one was recorded and printed, 1 when one
// was not. POINT stops the process after the commits of the first boleta:
//   impresion  while printer 1 takes its ticket (the job it was handed is kept as
//              FOLDER/cortado.prn)
//   mensaje    at the first message (the test has another desk hold the next
//              number of a series they share, for the numbering message)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <csignal>
#include <cstdio>

#include "advance_sales/invoicing/registro_anticipo.h"
#include "core/clsDBAdmin.h"
#include "core/destino_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"

using namespace teskpos;

namespace {

// Messages go to the standard error output; questions are answered No.
class DialogosConsola final : public IDialogos {
public:
    bool bMorir = false; // the process dies at the first message
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        if (bMorir) {
            std::fflush(nullptr);
            std::raise(SIGKILL);
        }
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

bool Linea(FacturaAnticipo& f, int codigo, int cantidad)
{
    const int fila = AgregarFilaNueva(f.gfax);
    for (const auto& [columna, texto] : {std::pair{kColCodigo, QString::number(codigo)},
                                         std::pair{kColCantidad, QString::number(cantidad)}}) {
        const ResultadoCelda r = ValidarCeldaFactura(f, fila, columna, texto);
        if (!r.bAceptada)
            return false;
        f.gfax.Escribir(fila, columna, r.texto);
    }
    SalirDeFilaFactura(f, fila);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5)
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
    e.psCnnLogistica = QString::fromLocal8Bit(argv[2]);
    e.psCnnCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.pbClienteFueraLinea = true;
    e.psCaja = QString::fromLocal8Bit(argv[3]);
    e.psUsuario = QStringLiteral("cajero01");
    e.psTurno = QStringLiteral("01");
    // The desk open in that turn, as its file holds it.
    DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("UPDATE Configuracion SET cCodiTurno = '01'"), false);
    e.psAlmacen = QStringLiteral("01");
    e.psPorcServ = QStringLiteral("10");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3.742;
    e.pnFlagCortaPapel = 1;
    e.kPAR_IMPRESORA = QDir(carpeta).filePath(QStringLiteral("spool")) + QLatin1Char('/');
    const QString punto = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    dialogos.bMorir = punto == QLatin1String("mensaje");
    if (punto == QLatin1String("impresion")) {
        // Printer 1 is a queue whose program kills this process.
        QFile lp(QDir(carpeta).filePath(QStringLiteral("lp")));
        if (!lp.open(QIODevice::WriteOnly)
            || lp.write("#!/bin/sh\nfor a; do f=$a; done\ncp \"$f\" \"$(dirname \"$0\")/cortado.prn\"\n"
                        "kill -9 $PPID\nsleep 5\n")
                   < 0)
            return 2;
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EstablecerProgramaCola(lp.fileName());
        e.kPAR_IMPRESORA = QStringLiteral("\\\\servidor\\corte");
    }

    const int veces = QString::fromLocal8Bit(argv[4]).toInt();
    for (int i = 0; i < veces; ++i) {
        FacturaAnticipo f;
        f.gfax.Redimensionar(0);
        f.txtTarjeta = QStringLiteral("00000002");
        f.txtNombres = QStringLiteral("TORRES VEGA CARLOS");
        f.txtLocal = QStringLiteral("1");
        f.dcbLocalTexto = QStringLiteral("Sur");
        f.cboTipoDocumento = kIndiceBADE;
        f.cboMoneda = kIndiceSoles;
        f.dcbTipoCredito = QStringLiteral("01");
        f.dcbTipoCreditoTexto = QStringLiteral("CONTADO");
        if (!Linea(f, 2, 2) || !Linea(f, 17, 1))
            return 2;
        const ResultadoFactura r = RegistrarFactura(f, nullptr);
        if (r.estado != ResultadoFactura::Estado::Grabada || r.impresion != ImpresionTicketFull::Impreso)
            return 1;
    }
    return 0;
}
