#pragma once
// A desk that takes payments on account against the test back office: the
// program folder of desk 05 with the demo products (cashier "cajero01", turn 02,
// rate 3.742), both printers as raw printers writing into folders of the test, the
// back office's lists and detraction parameters (12 % above 700.00), and the
// advance documents the payments are taken on, issued by the invoice tab's own
// recording (their tickets go to a folder of their own):
//   FADE 005-000001  840.00 soles (224.48 dollars): 14 day passes, customer
//                    00000123 at site 1, issued 01/05/2031, with a pending
//                    detraction of 100.80
//   BADE 005-000001  379.50 soles, in dollars (101.42): customer 00000456 at site 2,
//                    issued 02/05/2031 (the same series and number as the FADE)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/estado.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "mainwin/ventanas.h"
#include "sales/full/ticket_full.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

namespace prueba {

inline const double kTasaPrueba = 3.742;

// The desk's side of the fixture (also used by the process the stop tests kill).
inline void CajaDePagos(const QString& cadenaLogistica)
{
    CajaDeVenta(QStringLiteral("02"));
    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.pnTipoCambio = kTasaPrueba;
    e.psCnnLogistica = cadenaLogistica;
    e.psCnnCliente = CadenaServidorCaido();
    e.pbClienteFueraLinea = true;
    e.pnFlagCortaPapel = 1;
    e.pnFlagCortaPapelALT = 1;
    e.psSerieImpresora1 = QStringLiteral("FFCF123456");
    e.psSerieImpresora2 = QStringLiteral("FFCF654321");
    teskpos::RegistrarTrabajosPagosCuenta();
}

// The back office's side of the fixture, on a fresh database: the lists (the
// forms of payment and the detraction's bank the schema made, under the
// fixture's names) and the parameters.
inline void LogisticaDePagos(QSqlDatabase& pg)
{
    const QString sentencias[] = {
        QStringLiteral("INSERT INTO tipoformapago VALUES ('01', 'Efectivo'), ('02', 'Tarjeta de credito o debito'),"
                       " ('03', 'Certificado de retencion'), ('04', 'Deposito en cuenta'), ('05', 'Cheque')"
                       " ON CONFLICT (cCodTipoPago) DO UPDATE SET vDscTipoPago = EXCLUDED.vDscTipoPago"),
        QStringLiteral("INSERT INTO banco VALUES ('01', 'BCP'), ('02', 'BANCO DE LA NACION')"
                       " ON CONFLICT (cCodBanco) DO UPDATE SET vDscBanco = EXCLUDED.vDscBanco"),
        QStringLiteral("INSERT INTO tipo_tarjeta VALUES ('001', 'VISA'), ('002', 'MASTERCARD')"),
        kParametrosDetraccion,
    };
    for (const QString& sql : sentencias) {
        QSqlQuery q(pg);
        for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    }
}

// The two advance documents, issued as the invoice tab issues them.
inline void DocumentosDePagos(const CarpetaPrograma& carpeta)
{
    using namespace teskpos;
    ProductosAnticipo(carpeta);
    FacturaAnticipo fade = FacturaDePrueba(kIndiceFADE, kIndiceSoles, {{4, 14}});
    fade.txtTarjeta = QStringLiteral("00000123");
    fade.txtNombres = QStringLiteral("QUISPE MAMANI ROSA");
    fade.txtRUC = QStringLiteral("10456789012");
    fade.DTPFechaEmision = QDate(2031, 5, 1);
    EXPECT_EQ(RegistrarFactura(fade, nullptr).estado, ResultadoFactura::Estado::Grabada);
    FacturaAnticipo bade = FacturaDePrueba(kIndiceBADE, kIndiceDolares, {{14, 3}, {22, 2}, {4, 5}, {17, 1}});
    bade.txtTarjeta = QStringLiteral("00000456");
    bade.txtNombres = QStringLiteral("TORRES VEGA LUIS");
    bade.txtLocal = QStringLiteral("2");
    bade.dcbLocal = QStringLiteral("2");
    bade.dcbLocalTexto = QStringLiteral("Norte");
    bade.DTPFechaEmision = QDate(2031, 5, 2);
    EXPECT_EQ(RegistrarFactura(bade, nullptr).estado, ResultadoFactura::Estado::Grabada);
}

// The tab's inputs for a payment on a document as the back office shows it now
// (its balances), dated 06/05/2031 unless told, the other currency's box filled at
// the rate given (the fixture's unless told).
inline teskpos::EntradaPago EntradaDe(const QString& tipo, const QString& serie, const QString& numero,
                                      const QString& forma, const QString& moneda, const QString& monto,
                                      const QDate& fecha = QDate(2031, 5, 6), double tipoCambio = kTasaPrueba)
{
    using namespace teskpos;
    EntradaPago e;
    const std::optional<CargaPagos> carga = CargarPagos_DesdeLiq(tipo, serie, numero);
    EXPECT_TRUE(carga.has_value());
    if (!carga)
        return e;
    e.documento = carga->documento;
    e.lblNroDocumento2 = carga->lblNroDocumento2;
    e.lblSaldoSoles = carga->lblSaldoSoles;
    e.lblSaldoDolares = carga->lblSaldoDolares;
    e.cboTipoDocumento1 = carga->cboTipoDocumento1;
    e.cCodFormaPago = forma;
    const char* nombres[] = {"Efectivo", "Tarjeta de credito o debito", "Certificado de retencion", "Deposito en cuenta"};
    const int i = forma.toInt() - 1;
    e.dcbFormaPago = i >= 0 && i < 4 ? QString::fromUtf8(nombres[i]) : QStringLiteral("Cheque");
    e.cboMoneda1 = moneda;
    const bool bSoles = moneda == kMonedaSoles;
    (bSoles ? e.txtMontoSoles : e.txtMontoDolares) = monto;
    (bSoles ? e.txtMontoDolares : e.txtMontoSoles) = ConvertirMonto(monto, bSoles, tipoCambio).value_or(QString());
    e.DTPFechaPago = fecha;
    return e;
}

// The row a park makes, as the README says, to give a desk the series `serie` for
// its documents of kind `tipo` before its first one: a series the park may give
// other desks as well.
inline QString SerieDelParque(const QString& tipo, const QString& serie)
{
    return QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode, cUserDesc, dUltAct,"
                          " observacion) VALUES ('%1', '%2', 0, 0, '', date('now'), 'Serie de la caja')")
        .arg(tipo, serie);
}

// Grants (or refuses) every supervisor authorisation that opens.
class Supervisor : public QObject {
public:
    explicit Supervisor(bool conceder)
        : conceder_(conceder)
    {
        reloj_.setInterval(10);
        QObject::connect(&reloj_, &QTimer::timeout, this, [this] {
            QWidget* dlg = QApplication::activeModalWidget();
            if (!dlg || dlg->objectName() != QLatin1String("frmAutorizarOperacion") || !dlg->isVisible())
                return;
            ++vistas_;
            if (!conceder_) {
                QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
                return;
            }
            dlg->findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("supervisora"));
            dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("clave"));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        });
        reloj_.start();
    }
    int Vistas() const { return vistas_; }

private:
    QTimer reloj_;
    bool conceder_;
    int vistas_ = 0;
};

class PagosPg : public ::testing::Test {
protected:
    CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    SalidaImpresion salida;
    QString base;
    QSqlDatabase pg;

    void SetUp() override
    {
        base = CrearBaseDatos(kPlantillaLogistica);
        pg = ConectarPg(base);
        LogisticaDePagos(pg);
        CajaDePagos(CadenaServidor(base));
        salida.Impresora1(QStringLiteral("facturas/"));
        DocumentosDePagos(carpeta);
        salida.Impresora1(QStringLiteral("impresora1/"));
        salida.Impresora2(QStringLiteral("impresora2/"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N'"));
        carpeta.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) "
                                        "VALUES ('supervisora', 'clave', 1, 1)"));
        teskpos::EstablecerRelojTicketFull([] { return QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)); },
                                           QLocale(QLocale::Spanish, QLocale::Peru));
        Dialogos().Limpiar();
    }
    void TearDown() override
    {
        // What a test's RegistrarPagosCuenta installed.
        teskpos::EstablecerPestanaVentaFutura(teskpos::PestanaVentaFutura::PagosACuenta, nullptr);
        teskpos::EstablecerAnulacionDocumentoVentaFutura(nullptr);
        teskpos::Ventanas().ConsultasCtaCte = nullptr;
        teskpos::EstablecerRelojTicketFull(nullptr);
        teskpos::DetenerServidores();
        teskpos::OlvidarEjecutoresTrabajo();
        pg.close();
    }

    void Pg(const QString& sql)
    {
        QSqlQuery q(pg);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The rows of a query, each row's columns joined by "|".
    QStringList PgFilas(const QString& sql)
    {
        QSqlQuery q(pg);
        QStringList filas;
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return filas;
        }
        while (q.next()) {
            QStringList celdas;
            for (int i = 0; i < q.record().count(); ++i)
                celdas << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
            filas << celdas.join(QLatin1Char('|'));
        }
        return filas;
    }
    QString PgValor(const QString& sql)
    {
        const QStringList filas = PgFilas(sql);
        return filas.isEmpty() ? QString() : filas.first().section(QLatin1Char('|'), 0, 0);
    }
    // A value read on a connection of its own to the desk's database (the fixture's
    // may hold an old snapshot of another process's writes).
    QString LocalValor(const QString& sql)
    {
        QString valor;
        {
            QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lectura-caja"));
            bd.setDatabaseName(carpeta.RutaBD());
            if (bd.open()) {
                QSqlQuery q(bd);
                if (q.exec(sql) && q.next())
                    valor = q.value(0).toString();
            }
            bd.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lectura-caja"));
        return valor;
    }
    // The back office's sessions a killed desk left (busy in its commit) end; the
    // idle connections of the test stay.
    void CortarConexionesHuerfanas()
    {
        const QString ocupadas = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() "
                                                "AND pid <> pg_backend_pid() AND state <> 'idle'");
        Pg(QStringLiteral("SELECT pg_terminate_backend(pid) ") + ocupadas);
        QElapsedTimer reloj;
        reloj.start();
        while (PgValor(QStringLiteral("SELECT count(*) ") + ocupadas) != QLatin1String("0") && reloj.elapsed() < 10000)
            QThread::msleep(20);
    }
    QStringList LocalFilas(const QString& sql)
    {
        QSqlQuery q(teskpos::CnnLocal().Bd());
        QStringList filas;
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return filas;
        }
        while (q.next()) {
            QStringList celdas;
            for (int i = 0; i < q.record().count(); ++i)
                celdas << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
            filas << celdas.join(QLatin1Char('|'));
        }
        return filas;
    }

    // The back office will not commit this desk's payments until told (checked at
    // the commit, as a disk that fills up or a constraint would): their back-office
    // side stays owed.
    void OficinaRechazaLaCaja05()
    {
        Pg(QStringLiteral("CREATE OR REPLACE FUNCTION rechaza() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION 'la central no confirma'; END $$"));
        Pg(QStringLiteral("CREATE CONSTRAINT TRIGGER rechaza AFTER INSERT ON pagos DEFERRABLE INITIALLY DEFERRED"
                          " FOR EACH ROW WHEN (NEW.cCajaCodi = '05') EXECUTE FUNCTION rechaza()"));
    }
    void OficinaAceptaLaCaja05() { Pg(QStringLiteral("DROP TRIGGER rechaza ON pagos")); }

    // The text of the raw jobs printed on a printer so far (without the printer's
    // initialisation, feed and cut).
    QStringList Trabajos(int impresora) const
    {
        QStringList textos;
        const QString carpetaJobs = impresora == 1 ? QStringLiteral("impresora1") : QStringLiteral("impresora2");
        const QByteArray fin = QByteArray("\r\n") + kFinTrabajo;
        for (const QString& nombre : salida.Trabajos(carpetaJobs)) {
            const QByteArray bytes = salida.Leer(carpetaJobs + QLatin1Char('/') + nombre);
            if (!bytes.startsWith(kInicioTrabajo) || !bytes.endsWith(fin)) {
                textos << QStringLiteral("<not a job>");
                continue;
            }
            textos << QString::fromLatin1(
                bytes.mid(kInicioTrabajo.size(), bytes.size() - kInicioTrabajo.size() - fin.size()));
        }
        return textos;
    }

    teskpos::ResultadoPagoCuenta Pagar(const teskpos::EntradaPago& e)
    {
        return teskpos::RegistrarPagoCuenta(e, acceso);
    }

    teskpos::AccesoSupervisor acceso;
};

} // namespace prueba
