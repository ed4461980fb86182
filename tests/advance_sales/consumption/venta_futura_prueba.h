#pragma once
// The desk of the consumption-note and liquidation tests on the test back office:
// desk "05" of the advance-sale tests (anticipo_prueba.h), printer 1 and printer 2
// writing their raw jobs into the test's spool folders, the back office's
// parameters; advance documents issued through the invoice tab's recording, and
// consumption notes drawn on them through the note tab's own functions, and
// payments on account through the payments tab's recording.
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include "advance_sales/consumption/nota_prueba.h"
#include "advance_sales/consumption/registro_nota.h"
#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/registro_anticipo.h"
#include "advance_sales/liquidation/liquidacion.h"
#include "advance_sales/payments/anulacion_ctacte.h"
#include "advance_sales/payments/fixtura_pagos.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "support/dialogos_prueba.h"

namespace prueba {

class MesaVentaFutura : public ::testing::Test {
protected:
    CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    SalidaImpresion salida;
    ServidorDePrueba pg;

    void SetUp() override
    {
        pg.Abrir(CrearBaseDatos(kPlantillaLogistica));
        LogisticaDePagos(pg.bd);
        CajaAnticipo();
        ProductosAnticipo(carpeta);
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.psCnnLogistica = CadenaServidor(pg.nombre);
        e.psCnnCliente = CadenaServidorCaido();
        e.pbClienteFueraLinea = true;
        e.psSerieImpresora2 = QStringLiteral("FFCF654321");
        e.pnFlagCortaPapelALT = 1;
        salida.Impresora1(QStringLiteral("spool/"));
        salida.Impresora2(QStringLiteral("spool2/"));
        teskpos::OlvidarEjecutoresTrabajo();
        teskpos::RegistrarTrabajosPagosCuenta();
    }
    void TearDown() override
    {
        teskpos::EstablecerRelojTicketFull(nullptr);
        teskpos::OlvidarEjecutoresTrabajo();
        teskpos::DetenerServidores();
    }

    QString Local(const QString& sql) const { return carpeta.Valor(sql); }
    // The rows of a local query, each its columns joined by "|".
    QStringList FilasLocales(const QString& sql) const
    {
        QStringList filas;
        QSqlQuery q(teskpos::CnnLocal().Bd());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            filas << c.join(u'|');
        }
        return filas;
    }
    QStringList Trabajos2() const { return salida.Trabajos(QStringLiteral("spool2")); }

    // A series the park gave the desk for a kind before its first use, as the
    // README says (several desks may be given the same one).
    void SerieDelParque(const QString& tipo, const QString& serie) const
    {
        carpeta.Ejecutar(prueba::SerieDelParque(tipo, serie));
    }
    // What another desk's upload leaves on the back office of one of its parallel
    // operations (of 10.00, not tied to a document).
    void ParalelaDeOtraCaja(const QString& caja, qint64 cOperCode, int cOperTipo, const QString& tipo,
                            const QString& serie, qint64 numero)
    {
        pg.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, nMontoSoles,"
                                   " sGlosa, cEstado, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperCodeRela,"
                                   " cOperCodeAnul, cDocCodigo, cDocSerie, cDocTipo) VALUES ('%1', %2, %3,"
                                   " '2026-12-10 11:00:00', 10, '', '1', '1', '01', 'cajero' || '%1', 0, 0, %4, '%5', '%6')")
                        .arg(caja)
                        .arg(cOperCode)
                        .arg(cOperTipo)
                        .arg(numero)
                        .arg(serie, tipo));
    }

    // An advance document of desk "05" recorded through the invoice tab; its sale code.
    qint64 Documento(int indiceTipo, const std::vector<LineaPrueba>& lineas)
    {
        teskpos::FacturaAnticipo f = FacturaDePrueba(indiceTipo, teskpos::kIndiceSoles, lineas);
        const teskpos::ResultadoFactura r = teskpos::RegistrarFactura(f, nullptr);
        EXPECT_EQ(r.estado, teskpos::ResultadoFactura::Estado::Grabada) << Dialogos().Textos().join(u'|').toStdString();
        return r.cCodVta;
    }

    // The document as the consumption notes' picker hands it over: its row of the
    // back office's list of documents open for notes (std::nullopt when the list
    // does not have it).
    std::optional<teskpos::DocumentoNC> PendienteNC(qint64 cCodVta, const QString& tipo = QStringLiteral("01"))
    {
        QSqlQuery q(pg.bd);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesNC('%1')").arg(tipo)));
        while (q.next()) {
            if (q.value(0).toLongLong() != cCodVta)
                continue;
            teskpos::DocumentoNC d;
            const auto texto = [&q](int i) { return q.value(i).toString().trimmed(); };
            d.NC_cCodVta = texto(0);
            d.NC_NroDoc = texto(4);
            d.NC_DscCliente = texto(8);
            d.NC_cClienteCode = texto(5);
            d.NC_IdLocal = texto(6);
            d.NC_DscLocal = texto(7);
            d.NC_NroRuc = texto(9);
            d.NC_DscTipoCredito = texto(13);
            d.NC_TotVta = q.value(10).toDouble();
            d.NC_TotVtaUSD = q.value(11).toDouble();
            d.NC_FecEmision = q.value(14).toDate().toString(QStringLiteral("dd/MM/yyyy"));
            return d;
        }
        return std::nullopt;
    }

    // The tab with the document loaded (as the picker leaves it).
    teskpos::NotaConsumo NotaSobre(qint64 cCodVta, const QString& tipo = QStringLiteral("01"))
    {
        teskpos::NotaConsumo n;
        n.cboTipoDocumento2 = tipo == QLatin1String("01") ? 0 : 1;
        const std::optional<teskpos::DocumentoNC> d = PendienteNC(cCodVta, tipo);
        EXPECT_TRUE(d.has_value()) << cCodVta;
        if (d)
            EXPECT_TRUE(teskpos::CargarDocumentoNC(n, *d)) << Dialogos().Textos().join(u'|').toStdString();
        return n;
    }

    // The liquidation tab with the factura `cCodVta` (series, number) in soles
    // loaded, as the picker and "Agregar" leave it; what the load came to.
    teskpos::CargaLiquidacion LiquidacionSobre(teskpos::Liquidacion& l, qint64 cCodVta, const QString& serie,
                                               const QString& numero)
    {
        l.cboTipoDocumento3 = 0;
        l.txtTXL[0] = QString::number(cCodVta);
        l.vSerie = serie;
        l.vNumero = numero;
        l.vMoneda = QStringLiteral("SOLES");
        return teskpos::CmdAdd_Click(l);
    }

    // A cash payment on account of a document ('N' soles, 'E' dollars), recorded
    // as the payments tab records it (its PADE at the desk, its `pagos` row, its
    // ticket on printer 2) on a day whose rate is `tipoCambio`; with `bAnulado`,
    // then voided as the current-account void does it.
    void PagoACuenta(const QString& tipoDoc, const QString& serie, const QString& numero, double monto,
                     const QString& moneda = QStringLiteral("N"), double tipoCambio = 3.742, bool bAnulado = false)
    {
        teskpos::EstadoPrograma& e = teskpos::Estado();
        const double tasaDeLaCaja = e.pnTipoCambio;
        e.pnTipoCambio = tipoCambio;
        const teskpos::EntradaPago entrada =
            EntradaDe(tipoDoc, serie, numero, teskpos::kFormaEfectivo,
                      moneda == QLatin1String("E") ? teskpos::kMonedaDolares : teskpos::kMonedaSoles,
                      QString::number(monto, 'f', 2), QDate::currentDate(), tipoCambio);
        const teskpos::ResultadoPagoCuenta pago = teskpos::RegistrarPagoCuenta(entrada, teskpos::AccesoSupervisor{});
        e.pnTipoCambio = tasaDeLaCaja;
        ASSERT_TRUE(pago.bGrabado && !pago.bOficinaPendiente) << Dialogos().Textos().join(u'|').toStdString();
        if (!bAnulado)
            return;
        const teskpos::CargaCtaCte carga =
            teskpos::CargarDocumentoCtaCte(teskpos::kAnulaPago, pago.sSerie, QString::number(pago.nNumero));
        ASSERT_TRUE(carga.documento.has_value());
        ASSERT_TRUE(teskpos::AnularDocumentoCtaCte(*carga.documento, teskpos::ContextoActual(QStringLiteral("supervisora")))
                        .bAnulado);
    }

    // "&Grabar" of a note with these lines on that document: the tab's checks, then
    // the recording.
    teskpos::ResultadoNotaConsumo Nota(qint64 cCodVta, const std::vector<LineaNotaPrueba>& lineas,
                                       const QString& tipo = QStringLiteral("01"))
    {
        teskpos::NotaConsumo n = NotaSobre(cCodVta, tipo);
        LineasNota(n, lineas);
        teskpos::AccesoSupervisor acceso;
        if (!teskpos::ValidaNotaConsumo(n) || !teskpos::RevisarMontoNota(n))
            return {};
        return teskpos::RegistrarNotaConsumo(n, acceso, nullptr);
    }
};

} // namespace prueba
