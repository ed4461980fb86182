// A payment on account recorded by a process of its own, so that a test can stop
// it between its two sides and look at what the stop left, or have another desk
// pay at the same time.
//   teskpos_corte_pago FOLDER BACK_OFFICE POINT [DESK [AMOUNT [KIND NUMBER]]]
// FOLDER holds TeskPos.db; BACK_OFFICE is the back office's connection string.
// The payment: AMOUNT soles ("50.00" unless told) in cash on the advance document
// of KIND ("01" FADE, "02" BADE) and NUMBER of series 005 (the FADE 005-000001 of
// the payments' fixture unless told), by desk DESK ("05" unless told); its ticket
// on printer 2, a raw printer writing into FOLDER/spool2/. POINT:
//   marca     the process dies while it removes the work owed, after both commits
//   impresion the process dies while printer 2 takes the ticket, after both
//             commits (the job it was handed is kept as FOLDER/cortado.prn)
//   mensaje   the process dies at the first message it shows (the test sets the
//             desk's counter back for the numbering message)
//   ""        none (the test may make the back office's commit hang and kill it then)
//   trabajos  no payment: the desk does the work it owes, as at its start, and
//             prints the tickets it held back (the test may make the back
//             office's commit hang and kill it then)
//   anula     the payment, then its void from this desk (the void's printout on
//             printer 1, writing into FOLDER/spool1/)
// Exit 0 when the payment was recorded with both sides written (and voided, for
// "anula"), 1 when it was not recorded (or not voided), 3 when its back-office
// side was left owed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro_pago.h"
#include "advance_sales/payments/ticket_pago.h"
#include "core/clsDBAdmin.h"
#include "core/destino_impresion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/trabajos_pendientes.h"
#include "support/corte_prueba.h"
#include "support/venta_prueba.h"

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

class DialogosQueMueren final : public IDialogos {
public:
    void Mensaje(const QString& texto, IconoMensaje, const QString&) override
    {
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        prueba::Morir();
    }
    bool PreguntaSiNo(const QString&, const QString&, IconoMensaje, RespuestaDefecto) override { return false; }
    std::optional<QString> Entrada(const QString&, const QString&, const QString&) override { return std::nullopt; }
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
    if (argc < 4)
        return 2;
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const QString punto = QString::fromLocal8Bit(argv[3]);
    DialogosConsola dialogos;
    DialogosQueMueren alMorir;
    EstablecerDialogos(punto == QLatin1String("mensaje") ? static_cast<IDialogos*>(&alMorir) : &dialogos);
    EstadoPrograma& e = Estado();
    e.psRutaApp = carpeta;
    e.psRutaBDLocal = QDir(carpeta).filePath(QStringLiteral("TeskPos.db"));
    e.psRutaConfig = QDir(carpeta).filePath(QStringLiteral("VARU.cfg"));
    if (!DBAdmin().AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return 2;
    prueba::CajaDeVenta(QStringLiteral("02"));
    if (argc > 4)
        e.psCaja = QString::fromLocal8Bit(argv[4]);
    e.pnTipoCambio = 3.742;
    e.psCnnLogistica = QString::fromLocal8Bit(argv[2]);
    e.psCnnCliente = QStringLiteral("Provider=SQLOLEDB.1;User ID=x;Password=;Initial Catalog=x;Data Source=127.0.0.1,1");
    e.pbClienteFueraLinea = true;
    e.pnFlagCortaPapelALT = 1;
    e.kPAR_IMPRESORA_ALTERNA = QDir(carpeta).filePath(QStringLiteral("spool2")) + QLatin1Char('/');
    RegistrarTrabajosPagosCuenta();
    RegistrarTicketPagoGuardado();

    if (punto == QLatin1String("marca")) {
        const QVariant manejador = e.pcnnLocal.Bd().driver()->handle();
        sqlite3* bd = *static_cast<sqlite3* const*>(manejador.data());
        sqlite3_create_function(bd, "morir", 0, SQLITE_UTF8, nullptr, &Morir, nullptr, nullptr);
        if (!DBAdmin().EjecutarSentencia(e.pcnnLocal,
                                         QStringLiteral("CREATE TEMP TRIGGER corte AFTER DELETE ON main.TrabajoPendiente "
                                                        "BEGIN SELECT morir(); END"),
                                         true))
            return 2;
    }

    if (punto == QLatin1String("impresion")) {
        // Printer 2 is a queue whose program kills this process.
        QFile lp(QDir(carpeta).filePath(QStringLiteral("lp")));
        if (!lp.open(QIODevice::WriteOnly)
            || lp.write("#!/bin/sh\nfor a; do f=$a; done\ncp \"$f\" \"$(dirname \"$0\")/cortado.prn\"\n"
                        "kill -9 $PPID\nsleep 5\n")
                   < 0)
            return 2;
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EstablecerProgramaCola(lp.fileName());
        e.kPAR_IMPRESORA_ALTERNA = QStringLiteral("\\\\servidor\\corte");
    }

    if (punto == QLatin1String("trabajos"))
        return CompletarTrabajosPendientes().pendientes == 0 ? 0 : 1;

    const std::optional<CargaPagos> carga =
        argc > 7 ? CargarPagos_DesdeLiq(QString::fromLocal8Bit(argv[6]), QStringLiteral("005"), QString::fromLocal8Bit(argv[7]))
                 : CargarPagos_DesdeLiq(QStringLiteral("01"), QStringLiteral("005"), QStringLiteral("000001"));
    if (!carga)
        return 2;
    EntradaPago p;
    p.documento = carga->documento;
    p.lblNroDocumento2 = carga->lblNroDocumento2;
    p.lblSaldoSoles = carga->lblSaldoSoles;
    p.lblSaldoDolares = carga->lblSaldoDolares;
    p.cboTipoDocumento1 = carga->cboTipoDocumento1;
    p.cCodFormaPago = kFormaEfectivo;
    p.dcbFormaPago = QStringLiteral("Efectivo");
    p.cboMoneda1 = kMonedaSoles;
    p.txtMontoSoles = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QStringLiteral("50.00");
    p.txtMontoDolares = ConvertirMonto(p.txtMontoSoles, true, e.pnTipoCambio).value_or(QString());
    p.DTPFechaPago = QDate(2031, 5, 6);
    const ResultadoPagoCuenta r = RegistrarPagoCuenta(p, AccesoSupervisor{});
    if (!r.bGrabado)
        return 1;
    if (r.bOficinaPendiente)
        return 3;
    if (punto == QLatin1String("anula")) {
        QDir(carpeta).mkpath(QStringLiteral("spool1"));
        e.pnFlagCortaPapel = 1;
        e.kPAR_IMPRESORA = QDir(carpeta).filePath(QStringLiteral("spool1")) + QLatin1Char('/');
        const CargaCtaCte carga = CargarDocumentoCtaCte(kAnulaPago, r.sSerie, QString::number(r.nNumero));
        if (!carga.documento || ValidaAnulacionCtaCte(*carga.documento) != RevisionCtaCte::Correcta)
            return 1;
        return AnularDocumentoCtaCte(*carga.documento, ContextoActual(QStringLiteral("supervisora"))).bAnulado ? 0 : 1;
    }
    return 0;
}
