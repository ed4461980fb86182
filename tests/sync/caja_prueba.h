#pragma once
// A desk that works through the program's own recordings - the quick screen's
// sale, the full screen's operations, the void, the Z1 report with its snapshot
// and the closing's last step, which synchronises - against a back office of the
// test's own on the test PostgreSQL. Its database can be copied and put back, as
// a restored backup is.
#include <QFile>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/servidores.h"
#include "mainwin/cierre_caja.h"
#include "reports/cash/registro.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/vista_anulacion.h"
#include "sales/full/registro_full_prueba.h"
#include "sales/quick/registro_venta.h"
#include "sync/copia_prueba.h"
#include "sync/sincro_prueba.h"
#include "sync/valores.h"

namespace prueba {

class CajaSincro : public RegistroFullPrueba, public OficinaPrueba {
protected:
    ServiciosLimpios servicios;
    // The last synchronisation run and how many ran.
    teskpos::ResultadoSincronizacion ultima;
    int corridas = 0;

    void SetUp() override
    {
        RegistroFullPrueba::SetUp();
        Crear();
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.psCnnLogistica = CadenaServidor(base);
        e.pbSincronizaMaestros = true;
        e.pbOmitirCabeceraZ1 = false;
        teskpos::RegistrarSincronizacion();
        teskpos::RegistrarReportesCaja();
        teskpos::Cierre().Sincronizar = [this] {
            ultima = teskpos::Sincronizar(0);
            ++corridas;
            return ultima.bTerminada;
        };
    }
    void TearDown() override
    {
        teskpos::frmUpdt::Descargar();
        teskpos::DetenerServidores();
        OficinaPrueba::Cerrar();
        RegistroFullPrueba::TearDown();
    }

    // A quick sale of the desk; its operation code.
    qint64 Vender(std::vector<teskpos::LineaVenta> lineas)
    {
        teskpos::VentaRapida v;
        teskpos::TomarDatosCaja(v);
        v.iTipoVenta = teskpos::kVentaCash;
        v.lineas = std::move(lineas);
        const teskpos::ResultadoVentaRapida r = teskpos::RegistrarVentaRapida(v);
        EXPECT_TRUE(r.bGrabada) << Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
        return r.nOperCode;
    }
    // The void of a sale or parallel operation, as the void window records it.
    teskpos::AnulacionHecha Anular(qint64 codigo, bool bParalela = false)
    {
        const teskpos::CargaAnulacion c = teskpos::CargarParaAnular(codigo, bParalela);
        EXPECT_TRUE(c.transaccion.has_value()) << teskpos::MensajeCarga(c.estado).toStdString();
        if (!c.transaccion)
            return {};
        return teskpos::RegistrarAnulacion(*c.transaccion,
                                           teskpos::ArmarVistaAnulacion(*teskpos::DatosVistaDeTransaccion(*c.transaccion)),
                                           teskpos::ContextoActual(QStringLiteral("admin")));
    }
    // The day's closing from its Z1 report on: the report with the period's
    // snapshot, then the last step, which closes the period and synchronises.
    void CerrarCaja()
    {
        PrincipalPrueba principal;
        ASSERT_TRUE(teskpos::Cierre().ReporteZ1(principal)) << Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(teskpos::BlanqueaTransacciones(principal));
    }

    // The desk's database copied as a backup takes it (its journal included), and
    // put back in place of the current one.
    QString CopiarBase(const QString& nombre)
    {
        const QString copia = carpeta.Ruta() + QLatin1Char('/') + nombre;
        QFile::remove(copia);
        carpeta.Ejecutar(QStringLiteral("VACUUM INTO '%1'").arg(copia));
        return copia;
    }
    void RestaurarBase(const QString& copia) { prueba::RestaurarBase(carpeta, copia); }
    // The cashier opens the desk when the file put back holds it closed (the copy's
    // turn the back office's closing closed).
    void AbrirSiCerrada()
    {
        if (teskpos::Estado().psTurno.trimmed().isEmpty())
            TurnoAbierto(QStringLiteral("02"));
    }

    // The desk's lines on the back office: local id, code, document, product,
    // quantity, void flag.
    QStringList LineasServidor()
    {
        return PgFilas(QStringLiteral(
            "SELECT cOperIdLocal || ':' || cOperCode || ':' || cDocSerie || '-' || cDocCodigo || ':' || cProdCode || ':' ||"
            " nProdCant::float8 || ':' || cOperFlagAnula FROM Operacion WHERE cCajaCodi = '05' ORDER BY cOperIdLocal"));
    }
    // The desk's own product lines, as the back office should hold them.
    QStringList LineasLocales()
    {
        QStringList filas;
        QSqlQuery q(teskpos::CnnLocal().Bd());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT o.cOperID, o.cOperCode, COALESCE(NULLIF(o.cDocSerie, ''), v.cDocSerie),"
            " COALESCE(o.cDocCodigo, v.cDocCodigo), o.cProdCode, o.nProdCant, o.cOperFlagAnula FROM Operacion o"
            " LEFT JOIN Operacion v ON o.cOperFlagAnula = 1 AND IFNULL(o.cDocTipo, '') = '' AND v.cOperCode = o.cOperCodeAnula"
            "  AND v.cDocTipo IN ('01', '02') AND v.cProdCode = o.cProdCode"
            " WHERE o.cProdCode <> 0 ORDER BY o.cOperID")));
        while (q.next())
            filas << QStringLiteral("%1:%2:%3-%4:%5:%6:%7")
                         .arg(q.value(0).toLongLong())
                         .arg(q.value(1).toLongLong())
                         .arg(q.value(2).toString())
                         .arg(q.value(3).toLongLong())
                         .arg(teskpos::sincro::CodigoProducto(q.value(4)))
                         .arg(q.value(5).toDouble())
                         .arg(q.value(6).toInt());
        return filas;
    }
    QString SinEnviar() const
    {
        return carpeta.Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cProdCode <> 0 AND cFlagSincronizacion <> '1'"));
    }
};

} // namespace prueba
